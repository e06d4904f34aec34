// Owning holders for the library's client objects: each gives its object back through the
// library's own deleter (or Release, for counted collections) on every way out of a scope.
#pragma once

#include <memory>

#include "FICollection.h"
#include "FIIterator.h"
#include "FIMatches.h"
#include "FIPath.h"
#include "FIReference.h"

namespace FI {

/// Deletes an iterator through DeleteFIIterator.
struct IteratorDeleter {
  void operator()(FIIterator* iterator) const { DeleteFIIterator(iterator); }
};
/// Deletes a parse tree through DeleteFIPath.
struct PathDeleter {
  void operator()(FIPath* path) const { DeleteFIPath(path); }
};
/// Deletes a reference through DeleteFIReference.
struct ReferenceDeleter {
  void operator()(FIReference* reference) const { DeleteFIReference(reference); }
};
/// Deletes an all-matches walk through DeleteFIMatches.
struct MatchesDeleter {
  void operator()(FIMatches* matches) const { DeleteFIMatches(matches); }
};
/// Gives back one reference on a collection.
struct CollectionReleaser {
  void operator()(FICollection* collection) const {
    if (collection != nullptr) collection->Release();
  }
};
/// Deletes a collection iterator.
struct CollectionIteratorDeleter {
  void operator()(FICollectionIterator* iterator) const {
    if (iterator != nullptr) iterator->Delete();
  }
};

/// Owns an iterator.
using IteratorPtr = std::unique_ptr<FIIterator, IteratorDeleter>;
/// Owns a parse tree.
using PathPtr = std::unique_ptr<FIPath, PathDeleter>;
/// Owns a reference.
using ReferencePtr = std::unique_ptr<FIReference, ReferenceDeleter>;
/// Owns an all-matches walk.
using MatchesPtr = std::unique_ptr<FIMatches, MatchesDeleter>;
/// Holds one reference on a collection.
using CollectionPtr = std::unique_ptr<FICollection, CollectionReleaser>;
/// Owns a collection iterator.
using CollectionIteratorPtr = std::unique_ptr<FICollectionIterator, CollectionIteratorDeleter>;

}  // namespace FI
