// An optional host capability: child cursors that answer, from the host's own name index, where
// an entry stands among the children that share its name and which child is the n-th of a name.
// The library asks for it at run time and steps through same-named siblings with the plain
// cursor moves when a host does not offer it, so a host need not implement it.
#pragma once

#include <string>

#include "xelutils_export.h"
#include "xel/FIModel.h"

namespace FI {

/// The mode argument of EntryTable::CreateCursor that asks for a NamesakeCursor. A host that
/// offers the capability gives a cursor over the node's children that behaves in every way as
/// one of mode kCursorChildren (same sequence, seeks, comparisons, sharing and copy on write:
/// Clone(false) shares it, Clone(true) gives another NamesakeCursor at the same position) and
/// that is an FI::NamesakeCursor, so the caller may static_cast the EntryCursor* it receives. A
/// host without the capability answers false with *out null, as for any mode it does not know.
constexpr int kCursorNamesakeChildren = 4;

/// The capability itself: one class derived from EntryCursor only, so that it needs no RTTI,
/// no cross-library cast and no other vtable than the cursor's. Both calls take the host's
/// model lock as the cursor's other calls do, and answer from the node's children as they are
/// when called. Names compare as SeekName compares them.
class XELUTILS_EXPORT NamesakeCursor : public EntryCursor {
 public:
  /// Moves to the n-th (from 0) child named name, as SeekName(kSeekFirst, name) followed by n
  /// moves to the next child of that name would. Fails, leaving the cursor past the end, when
  /// fewer children carry the name or n is negative. A move: make a shared cursor private first.
  virtual bool SeekNamesake(const std::string& name, int n) = 0;
  /// The number of children before the current one that carry its name (links count as the
  /// node they lead to); -1 past the end.
  virtual int NamesakesBefore() = 0;

 protected:
  ~NamesakeCursor() override;
};

}  // namespace FI
