// Owning holders for the iterators, parse trees, references and collections the tests make through
// the exported API.
#pragma once

#include "FIHolders.h"

namespace testsupport {

using IteratorPtr = FI::IteratorPtr;
using PathPtr = FI::PathPtr;
using ReferencePtr = FI::ReferencePtr;
using CollectionPtr = FI::CollectionPtr;
using CollectionIteratorPtr = FI::CollectionIteratorPtr;

}  // namespace testsupport
