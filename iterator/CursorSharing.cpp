// Copy on write of host cursors, with the seek statistics the host reads.
#include "iterator/CursorSharing.h"

#include <algorithm>

namespace fi::core {

CursorPtr ShareCursor(const CursorPtr& cursor) {
  if (!cursor) return CursorPtr();
  return CursorPtr::Adopt(cursor->Clone(false));
}

bool MakePrivate(CursorPtr& cursor, bool& sole) {
  FI::EntryCursor* shared = cursor.get();
  if (!shared) return false;
  if (sole) {
    ++FI::EntryCursor::S_refcount_on_seek[2];  // what the probe answers its only holder
    return true;
  }
  // One more reference tells the holders apart: a counting cursor seen by its holder alone
  // answers 2 and, given back, 1.
  const int first = shared->AddRef();
  if (first == 1) {
    // A cursor that keeps no count answers 1 again; any other answer is a count gone wrong.
    if (shared->AddRef() == 1) return true;
    shared->Release();
    shared->Release();
    ++FI::EntryCursor::S_refcount_on_seek[1];
    return true;
  }
  const int left = shared->Release();
  ++FI::EntryCursor::S_refcount_on_seek[std::clamp(first, 0, 19)];
  if (first <= 2) {  // only its holder sees it
    sole = first == 2 && left == 1;
    return true;
  }
  CursorPtr copy = CursorPtr::Adopt(shared->Clone(true));
  if (!copy) return false;
  cursor = std::move(copy);
  return true;
}

bool MakePrivate(CursorPtr& cursor) {
  bool sole = false;
  return MakePrivate(cursor, sole);
}

bool SeekPrivate(CursorPtr& cursor, bool& sole, int origin, int offset) {
  return MakePrivate(cursor, sole) && cursor->Seek(origin, offset);
}

bool SeekPrivate(CursorPtr& cursor, int origin, int offset) {
  bool sole = false;
  return SeekPrivate(cursor, sole, origin, offset);
}

bool SeekNamePrivate(CursorPtr& cursor, bool& sole, int origin, const std::string& name) {
  return MakePrivate(cursor, sole) && cursor->SeekName(origin, name);
}

bool SeekNamePrivate(CursorPtr& cursor, int origin, const std::string& name) {
  bool sole = false;
  return SeekNamePrivate(cursor, sole, origin, name);
}

bool SeekEntryPrivate(CursorPtr& cursor, bool& sole, int origin, const FI::EntryPtr& entry) {
  return MakePrivate(cursor, sole) && cursor->SeekEntry(origin, entry);
}

bool SeekEntryPrivate(CursorPtr& cursor, int origin, const FI::EntryPtr& entry) {
  bool sole = false;
  return SeekEntryPrivate(cursor, sole, origin, entry);
}

}  // namespace fi::core
