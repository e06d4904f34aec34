// Owning holders for the library's counted and deletable client objects, so that every way out of
// a function gives them back.
#pragma once

#include <memory>

#include "FICollection.h"
#include "FIIterator.h"

namespace fi::detail {

struct ReleaseCollection {
  void operator()(FICollection* collection) const {
    if (collection != nullptr) collection->Release();
  }
};
struct DeleteCollectionIterator {
  void operator()(FICollectionIterator* iterator) const {
    if (iterator != nullptr) iterator->Delete();
  }
};
struct DeleteIterator {
  void operator()(FIIterator* iterator) const { DeleteFIIterator(iterator); }
};

/// Holds one reference on a collection.
using CollectionHolder = std::unique_ptr<FICollection, ReleaseCollection>;
/// Owns a collection iterator.
using CollectionIteratorHolder = std::unique_ptr<FICollectionIterator, DeleteCollectionIterator>;
/// Owns an iterator.
using IteratorHolder = std::unique_ptr<FIIterator, DeleteIterator>;

}  // namespace fi::detail
