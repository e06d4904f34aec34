// The host's namesake cursors (xel/FINamesakes.h) where it offers them: the place of a child
// among the children sharing its name, and the n-th child of a name, without stepping through
// the siblings before it. Every caller keeps the stepping way for hosts without them.
#pragma once

#include <string>

#include "iterator/CursorSharing.h"
#include "xel/FINamesakes.h"

namespace fi::core {

/// A namesake cursor over node's children, standing on the first child; empty when node is
/// empty, gives no table, or its host does not offer the mode.
CursorPtr NamesakeCursorOver(const FI::EntryPtr& node);

/// The namesake side of a cursor made in that mode (or copied from one).
inline FI::NamesakeCursor& AsNamesakeCursor(const CursorPtr& cursor) {
  return static_cast<FI::NamesakeCursor&>(*cursor);
}

/// Moves a namesake cursor, made private first, to the n-th child named name.
bool SeekNamesakePrivate(CursorPtr& cursor, bool& sole, const std::string& name, int n);
bool SeekNamesakePrivate(CursorPtr& cursor, const std::string& name, int n);

/// Through a namesake cursor over parentNode's children: how many children named like node
/// come before node's first place among them. -1 when the host offers no such cursor, node is
/// not a child of parentNode, or node's name is not `name`: the caller counts by stepping.
int NamesakesBeforeChild(const FI::EntryPtr& parentNode, const FI::EntryPtr& node,
                         const std::string& name);

}  // namespace fi::core
