// The host's namesake cursors, asked for at run time.
#include "iterator/NamesakeCursors.h"

#include <cstring>

namespace fi::core {

CursorPtr NamesakeCursorOver(const FI::EntryPtr& node) {
  if (!node) return CursorPtr();
  FI::ObjectPtr<FI::EntryTable> table;
  if (!node->GetTable(table.Receive()) || !table) return CursorPtr();
  CursorPtr cursor;
  // A cursor left empty by a successful call is returned as it is, so callers must test the
  // result.
  if (!table->CreateCursor(cursor.Receive(), FI::kCursorNamesakeChildren)) return CursorPtr();
  return cursor;
}

bool SeekNamesakePrivate(CursorPtr& cursor, bool& sole, const std::string& name, int n) {
  // The cursor is made private before it moves, so the seek cannot shift a cursor that another
  // holder shares; if that step fails, no seek is made.
  return MakePrivate(cursor, sole) && AsNamesakeCursor(cursor).SeekNamesake(name, n);
}

bool SeekNamesakePrivate(CursorPtr& cursor, const std::string& name, int n) {
  // This overload starts sole as false and drops whatever MakePrivate leaves in it.
  bool sole = false;
  return SeekNamesakePrivate(cursor, sole, name, n);
}

int NamesakesBeforeChild(const FI::EntryPtr& parentNode, const FI::EntryPtr& node,
                         const std::string& name) {
  if (!node) return -1;
  CursorPtr cursor = NamesakeCursorOver(parentNode);
  if (!cursor) return -1;
  // The index counts by the child's own name; a caller asking about another name steps.
  FIAttribute own;
  node->GetName(own);
  // A null own name, or one differing in length or in any byte, gives -1 and leaves the count to
  // the caller.
  if (own.IsNull() || static_cast<std::size_t>(own.stvallen()) != name.size() ||
      std::memcmp(own.c_str(), name.data(), name.size()) != 0) {
    return -1;
  }
  // With children named a, b, a, a and node as the third child, the cursor stands there and
  // reports 1 namesake before it.
  if (!SeekEntryPrivate(cursor, FI::kSeekFirst, node)) return -1;
  return AsNamesakeCursor(cursor).NamesakesBefore();
}

}  // namespace fi::core
