// FIIteratorBase: the position record that references use to find their node again.
//
// Recording comes together with references: until then nothing is ever recorded, SavePosition
// leaves the iterator as it is and RestorePosition reports that there is nothing to go back to.
#include "iterator/FIIteratorBase.h"

void FIIteratorBase::SavePosition() {}

bool FIIteratorBase::RestorePosition() { return false; }

void FIIteratorBase::DisposeSnapshot() { snapshot_.clear(); }
