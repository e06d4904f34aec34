// The library's names for the owning holders of its client objects (FIHolders.h), so that every
// way out of a function gives them back.
#pragma once

#include "FIHolders.h"

namespace fi::core {

/// Holds one reference on a collection.
using CollectionHolder = FI::CollectionPtr;
/// Owns a collection iterator.
using CollectionIteratorHolder = FI::CollectionIteratorPtr;
/// Owns an iterator.
using IteratorHolder = FI::IteratorPtr;

}  // namespace fi::core
