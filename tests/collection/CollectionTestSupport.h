// Helpers shared by the collection tests: a model loaded from a document, owning holders for
// iterators and collections, the selection of a collection as text, and a check that no host
// object outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"

namespace colltest {

struct IteratorDeleter {
  void operator()(FIIterator* it) const { DeleteFIIterator(it); }
};
using IteratorPtr = std::unique_ptr<FIIterator, IteratorDeleter>;

struct CollectionReleaser {
  void operator()(FICollection* c) const {
    if (c != nullptr) c->Release();
  }
};
using CollectionPtr = std::unique_ptr<FICollection, CollectionReleaser>;

struct CollectionIteratorDeleter {
  void operator()(FICollectionIterator* it) const {
    if (it != nullptr) it->Delete();
  }
};
using CollectionIteratorPtr = std::unique_ptr<FICollectionIterator, CollectionIteratorDeleter>;

inline std::string PathOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetPathLength()) + 1, '\0');
  it.GetPath(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

/// The path text of the element a collection iterator stands on, "<none>" without a node.
inline std::string PathAt(FICollectionIterator& at) {
  IteratorPtr it(at.CreateIterator());
  return it ? PathOf(*it) : "<none>";
}

/// The selection list as path texts joined by blanks, in list order.
inline std::string Selection(FICollection& c) {
  CollectionIteratorPtr at(c.CreateIterator());
  std::string text;
  for (bool on = at->First(); on; on = at->Next()) {
    if (!text.empty()) text += ' ';
    text += PathAt(*at);
  }
  return text;
}

inline std::string BackupOf(FICollection& c) {
  FIAttribute out;
  c.Backup(out);
  return out.c_str();
}

/// A test on one model: Load() it and make iterators with At(); at the end every host object
/// the test made must be gone, so a leaked element (it holds its node) fails the test.
class CollectionTest : public ::testing::Test {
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
  FIHost::Model& Model() { return *model_; }

  /// An iterator on the model's root moved by path ("" stays on the root); the path must match.
  IteratorPtr At(const std::string& path) {
    IteratorPtr it(CreateBaseFIIterator(model_->Root(), false));
    EXPECT_TRUE(it->MoveTo(path)) << path;
    return it;
  }

  static CollectionPtr Empty() { return CollectionPtr(CreateFICollection()); }

  /// A new collection holding the given paths, each appended at the end.
  CollectionPtr Of(const std::vector<std::string>& paths) {
    CollectionPtr c = Empty();
    CollectionIteratorPtr at(c->CreateIterator());
    for (const std::string& path : paths) {
      IteratorPtr it = At(path);
      EXPECT_TRUE(at->Insert(it.get(), 1));
    }
    return c;
  }

 private:
  long baseline_ = 0;
  std::unique_ptr<FIHost::Model> model_;
};

}  // namespace colltest
