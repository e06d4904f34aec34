// Helpers shared by the iterator tests: a model loaded from a document, iterators on it, their
// texts, and a check that no host object outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FIHost.h"
#include "FIIterator.h"
#include "FIPath.h"

namespace itertest {

/// Releases an iterator through the exported deleter.
struct IteratorDeleter {
  void operator()(FIIterator* it) const { DeleteFIIterator(it); }
};
using IteratorPtr = std::unique_ptr<FIIterator, IteratorDeleter>;

/// Releases a parse tree through the exported deleter.
struct PathDeleter {
  void operator()(FIPath* path) const { DeleteFIPath(path); }
};
using PathPtr = std::unique_ptr<FIPath, PathDeleter>;

/// A parsed path; fails the test when the text does not parse.
inline PathPtr Parse(const std::string& text) {
  FIParser parser;
  parser = text;
  FIAttribute error;
  PathPtr path(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull()) << error.c_str();
  return path;
}

inline std::string PathOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetPathLength()) + 1, '\0');
  it.GetPath(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

inline std::string NameOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetNameLength()) + 1, '\0');
  it.GetName(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

inline std::string KeyOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetKeyLength()) + 1, '\0');
  it.GetKey(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

inline std::string AttributeOf(FIIterator& it, const char* name) {
  FIAttribute value;
  it.GetAttribute(FIAttribute(name), value);
  return value.IsNull() ? "<null>" : value.c_str();
}

/// A test on one model: Load() it, make iterators with Fresh(); at the end every host object
/// the test made (nodes, tables, records, cursors) must be gone, so leaked references fail.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = FIHost::Model::LiveObjects(); }
  void TearDown() override {
    model_.reset();
    EXPECT_EQ(FIHost::Model::LiveObjects(), baseline_) << "host objects outlive the test";
  }

  void Load(const std::string& xml) {
    std::string error;
    model_ = FIHost::LoadModel(xml, error);
    ASSERT_TRUE(model_) << error;
  }

  /// An iterator on the root (on no node, and the test failed, when no model was loaded).
  IteratorPtr Fresh(bool allowCycles = false) {
    if (!model_) ADD_FAILURE() << "no model";
    return IteratorPtr(CreateBaseFIIterator(model_ ? model_->Root() : nullptr, allowCycles));
  }

  /// An iterator on the root moved along path (which must succeed).
  IteratorPtr At(const std::string& path, bool allowCycles = false) {
    IteratorPtr it = Fresh(allowCycles);
    EXPECT_TRUE(it->MoveTo(path)) << path;
    return it;
  }

  FIHost::Model& Host() { return *model_; }

 private:
  long baseline_ = 0;
  std::unique_ptr<FIHost::Model> model_;
};

/// The model most tests walk. Key texts: the first A has the key 2, the second the keys 3, B.
constexpr const char* kSmallModel = R"(<Model name="R">
  <Node name="A" id="7" type="K1" value="3">
    <Key value="2"/>
    <Node name="x" value="5" uom="kg"/>
    <Node name="B" value="b1"/>
  </Node>
  <Node name="A" type="K2">
    <Key value="3"/>
    <Key value="B"/>
    <Node name="B" value="b2"/>
    <Node name="y" value="9"/>
  </Node>
  <Node name="C" type="K1"/>
  <Node name="*x"/>
  <Node name="a.b"/>
  <Alias name="al" path="A#1.B"/>
</Model>)";

}  // namespace itertest
