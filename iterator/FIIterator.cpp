// FIIterator: the interface's own parts and the exported factory functions.
#include "FIIterator.h"

#include <new>

#include "foundation/EntryPoint.h"
#include "iterator/FIIteratorBase.h"

using fi::core::FIIteratorBase;

FIIterator::~FIIterator() = default;

// No alias is resolved here: *rest, when given, points at the whole text, and the answer is null.
FIIterator* FIIterator::ResolveAlias(const char* text, const char** rest) {
  if (rest) *rest = text;
  return nullptr;
}

extern "C" {

// The node gains a reference and becomes the new iterator's position, with no levels descended;
// null is the answer OrFailure gives instead of a created iterator.
FIIterator* CreateBaseFIIterator(FI::Entry* node, bool allowCycles) {
  return fi::core::OrFailure(
      nullptr, [&] { return new FIIteratorBase(FI::EntryPtr::Retain(node), allowCycles); });
}

void DeleteFIIterator(FIIterator* iterator) { delete iterator; }

FIIterator* CloneFIIterator(FIIterator* iterator) {
  return iterator ? iterator->Clone() : nullptr;
}

}  // extern "C"
