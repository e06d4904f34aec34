// Owning holders for the iterators, parse trees, references and collections the tests make through
// the exported API.
#pragma once

#include <memory>

#include "FICollection.h"
#include "FIIterator.h"
#include "FIPath.h"
#include "FIReference.h"

namespace testsupport {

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

/// Releases a reference through the exported deleter.
struct ReferenceDeleter {
  void operator()(FIReference* ref) const { DeleteFIReference(ref); }
};
using ReferencePtr = std::unique_ptr<FIReference, ReferenceDeleter>;

/// Gives back the holder's reference on a collection.
struct CollectionReleaser {
  void operator()(FICollection* c) const {
    if (c != nullptr) c->Release();
  }
};
using CollectionPtr = std::unique_ptr<FICollection, CollectionReleaser>;

/// Deletes a collection iterator.
struct CollectionIteratorDeleter {
  void operator()(FICollectionIterator* it) const {
    if (it != nullptr) it->Delete();
  }
};
using CollectionIteratorPtr = std::unique_ptr<FICollectionIterator, CollectionIteratorDeleter>;

}  // namespace testsupport
