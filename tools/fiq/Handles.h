// Owning handles for the library's client objects, each released with its exported deleter.
#pragma once

#include <memory>

#include "FI.h"

namespace fiq {

struct IteratorDeleter {
  void operator()(FIIterator* iterator) const { DeleteFIIterator(iterator); }
};
/// An iterator owned by fiq.
using IteratorPtr = std::unique_ptr<FIIterator, IteratorDeleter>;

/// A clone of iterator (null when memory runs out).
inline IteratorPtr CloneOf(FIIterator& iterator) { return IteratorPtr(iterator.Clone()); }

struct PathDeleter {
  void operator()(FIPath* path) const { DeleteFIPath(path); }
};
/// A parse tree owned by fiq.
using PathPtr = std::unique_ptr<FIPath, PathDeleter>;

}  // namespace fiq
