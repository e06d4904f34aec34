// FIFrame: one level of an iterator's descent (parent node, cursor on the child, variables).
#pragma once

#include "iterator/CursorSharing.h"
#include "iterator/FIVariableTable.h"
#include "xel/FIModel.h"

namespace fi::core {

/// One level descended: the node the iterator stood on before descending, a cursor over its
/// children standing on the child below, and that level's variables. Destroyed in the order
/// variables, cursor, node (the reverse of the fields).
struct FIFrame {
  FI::EntryPtr node;
  /// May be empty only when the host gave no cursor.
  fi::core::CursorPtr cursor;
  /// Empty while the level has no variables and nobody else shares the level: the table is made
  /// when the level is written or shared (see Share), so an empty table costs nothing.
  FI::ObjectPtr<FIVariableTable> variables;
  /// True while the last share probe found this frame the cursor's only holder and the cursor
  /// has not been shared since: the next move may skip the probe (see MakePrivate).
  bool soleCursor = false;

  /// A frame at the same level for another iterator: the node gains a reference, the cursor is
  /// shared (copied only when one of them moves it), and the variables are shared. A source
  /// without a table gets an empty one first, so that a variable set there later, after the
  /// source has moved up, is seen by both. Neither frame is the cursor's sole holder after.
  static FIFrame Share(FIFrame& source);
};

}  // namespace fi::core
