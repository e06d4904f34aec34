// FIIterator: the interface's own parts and the exported factory functions.
#include "FIIterator.h"

#include <new>

#include "iterator/FIIteratorBase.h"

FIIterator::~FIIterator() = default;

FIIterator* FIIterator::ResolveAlias(const char* text, const char** rest) {
  if (rest) *rest = text;
  return nullptr;
}

extern "C" {

FIIterator* CreateBaseFIIterator(FI::Entry* node, bool allowCycles) {
  try {
    return new FIIteratorBase(FI::EntryPtr::Retain(node), allowCycles);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void DeleteFIIterator(FIIterator* iterator) { delete iterator; }

FIIterator* CloneFIIterator(FIIterator* iterator) {
  return iterator ? iterator->Clone() : nullptr;
}

}  // extern "C"
