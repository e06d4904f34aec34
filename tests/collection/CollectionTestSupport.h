// Helpers shared by the collection tests: a model loaded from a document, owning holders for
// iterators and collections, the selection of a collection as text, and a check that no host
// object outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"
#include "support/Holders.h"
#include "support/ModelFixture.h"
#include "support/Texts.h"

namespace colltest {

using testsupport::CollectionIteratorPtr;
using testsupport::CollectionPtr;
using testsupport::IteratorPtr;
using testsupport::PathOf;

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

/// A test on one model (see ModelFixture): Load() it and make iterators with At(); a leaked
/// element (it holds its node) fails the test.
class CollectionTest : public testsupport::ModelFixture {
 protected:
  FIHost::Model& Model() { return Host(); }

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
};

}  // namespace colltest
