// Out-of-line parts of the host interfaces: their destructors, the seek statistics and the empty
// entry pointer.
#include "xel/FIMessages.h"
#include "xel/FIModel.h"
#include "xel/FINamesakes.h"

namespace FI {

int EntryCursor::S_refcount_on_seek[20] = {};

Display::~Display() = default;
EntryCursor::~EntryCursor() = default;
NamesakeCursor::~NamesakeCursor() = default;
EntryTable::~EntryTable() = default;
EntryRecord::~EntryRecord() = default;
Entry::~Entry() = default;
Solver::~Solver() = default;

const EntryPtr& GetEmptyEntryPtr() {
  // Holds nothing, so it never releases anything at exit.
  static const EntryPtr empty;
  return empty;
}

}  // namespace FI
