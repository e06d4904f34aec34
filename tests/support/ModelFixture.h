// A test fixture on one host model that fails the test when a host object outlives it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FIHost.h"
#include "support/Holders.h"

namespace testsupport {

/// A test on one model: Load() it, make iterators with Fresh() or At(); at the end the model is
/// dropped and every host object the test made (nodes, tables, records, cursors) must be gone, so
/// leaked references fail the test.
class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = FIHost::Model::LiveObjects(); }
  void TearDown() override {
    model_.reset();
    EXPECT_EQ(FIHost::Model::LiveObjects(), baseline_) << "host objects outlive the test";
  }

  /// Loads a document that must be valid, in place of the model loaded before.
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

  /// An iterator on the root moved along path ("" stays on the root); the move must succeed.
  IteratorPtr At(const std::string& path, bool allowCycles = false) {
    IteratorPtr it = Fresh(allowCycles);
    EXPECT_TRUE(it->MoveTo(path)) << path;
    return it;
  }

  FIHost::Model& Host() { return *model_; }

  long baseline_ = 0;
  std::unique_ptr<FIHost::Model> model_;
};

}  // namespace testsupport
