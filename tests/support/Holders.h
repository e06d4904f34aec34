// Owning holders for the iterators and parse trees the tests make through the exported API.
#pragma once

#include <memory>

#include "FIIterator.h"
#include "FIPath.h"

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

}  // namespace testsupport
