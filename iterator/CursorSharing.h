// Copy on write of host cursors: the one place where a cursor is shared or made private.
#pragma once

#include <string>

#include "xel/FIModel.h"

namespace fi::core {

using CursorPtr = FI::ObjectPtr<FI::EntryCursor>;

/// A second holder of the same position (the cursor's Clone(false)); empty for an empty cursor.
CursorPtr ShareCursor(const CursorPtr& cursor);

/// Makes cursor private before it moves. Two AddRef calls ask the cursor how many hold it: when
/// both answer 1 the cursor counts nothing and stays as it is; otherwise the two references are
/// given back, the seek statistics count the first answer n, and when n exceeds 2 (somebody else
/// holds it too) the cursor is replaced by a private copy. False when there is no cursor or no
/// copy could be had; the cursor is then unchanged.
///
/// sole remembers the answer for the next move: it is set when the probe found the caller the
/// only holder of a counting cursor (answer 2), and while it stays set the probe is skipped and
/// only counted, as it would have answered. Whoever shares the cursor must clear it.
bool MakePrivate(CursorPtr& cursor, bool& sole);
bool MakePrivate(CursorPtr& cursor);

/// Cursor moves, each made on a private cursor (MakePrivate first); false when the cursor could
/// not be made private or the move fails.
bool SeekPrivate(CursorPtr& cursor, bool& sole, int origin, int offset);
bool SeekPrivate(CursorPtr& cursor, int origin, int offset);
bool SeekNamePrivate(CursorPtr& cursor, bool& sole, int origin, const std::string& name);
bool SeekNamePrivate(CursorPtr& cursor, int origin, const std::string& name);
bool SeekEntryPrivate(CursorPtr& cursor, bool& sole, int origin, const FI::EntryPtr& entry);
bool SeekEntryPrivate(CursorPtr& cursor, int origin, const FI::EntryPtr& entry);

}  // namespace fi::core
