// Copy on write of host cursors, with the seek statistics the host reads.
#include "iterator/CursorSharing.h"

#include <algorithm>

namespace fi::detail {

CursorPtr ShareCursor(const CursorPtr& cursor) {
  if (!cursor) return CursorPtr();
  return CursorPtr::Adopt(cursor->Clone(false));
}

bool MakePrivate(CursorPtr& cursor) {
  FI::EntryCursor* shared = cursor.get();
  if (!shared) return false;
  const int first = shared->AddRef();
  const int second = shared->AddRef();
  if (first == 1 && second == 1) return true;  // a cursor that keeps no count
  shared->Release();
  shared->Release();
  ++FI::EntryCursor::S_refcount_on_seek[std::clamp(first, 0, 19)];
  if (first <= 2) return true;  // only its holder sees it
  CursorPtr copy = CursorPtr::Adopt(shared->Clone(true));
  if (!copy) return false;
  cursor = std::move(copy);
  return true;
}

bool SeekPrivate(CursorPtr& cursor, int origin, int offset) {
  return MakePrivate(cursor) && cursor->Seek(origin, offset);
}

bool SeekNamePrivate(CursorPtr& cursor, int origin, const std::string& name) {
  return MakePrivate(cursor) && cursor->SeekName(origin, name);
}

bool SeekEntryPrivate(CursorPtr& cursor, int origin, const FI::EntryPtr& entry) {
  return MakePrivate(cursor) && cursor->SeekEntry(origin, entry);
}

}  // namespace fi::detail
