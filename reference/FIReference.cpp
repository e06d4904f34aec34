// The FIReference interface's destructor and the exported deleter.
#include "FIReference.h"

FIReference::~FIReference() = default;

void DeleteFIReference(FIReference* reference) {
  if (reference != nullptr) reference->Delete();
}
