// fiq's names for the owning holders of the library's client objects (FIHolders.h).
#pragma once

#include "FI.h"
#include "FIHolders.h"

namespace fiq {

/// An iterator owned by fiq.
using IteratorPtr = FI::IteratorPtr;

/// A clone of iterator (null when memory runs out).
inline IteratorPtr CloneOf(FIIterator& iterator) { return IteratorPtr(iterator.Clone()); }

/// A parse tree owned by fiq.
using PathPtr = FI::PathPtr;

}  // namespace fiq
