// The iterator over the host model tree: the FIIterator interface and its exported factories.
#pragma once

#include <string>
#include <typeinfo>

#include "fi_export.h"
#include "xel/FIAttribute.h"
#include "xel/FIModel.h"

class FIPath;
class FIPathCondition;
class FIReference;

/// A cursor over the host model tree: it stands on one node (or on no node, after a sibling move
/// ran past the last child), remembers the way down from the node it was created on as a stack
/// of levels, and keeps per-level variables that paths can refer to.
///
/// Made by CreateBaseFIIterator or Clone; released with DeleteFIIterator. One thread at a time;
/// clones share the variable tables of the outer levels and are not safe to use on other threads
/// at the same time. A move that returns false has changed nothing unless stated.
///
/// On no node: the text views give an empty text, the node requests and GetAttribute clear their
/// result, the dumps append nothing, and the moves that read the node fail.
class FI_EXPORT FIIterator {
 public:
  /// Releases everything the iterator holds (host nodes, cursors, its share of variable tables).
  virtual ~FIIterator();

  /// A new iterator at the same position (the caller owns it), or null when memory runs out.
  /// Variables of the current level are copied; the tables of outer levels are shared, so a
  /// variable set at an outer level after moving up is seen by both iterators.
  virtual FIIterator* Clone() = 0;
  /// A durable reference on the current node; null while references are not available.
  virtual FIReference* CreateReference() = 0;
  /// False on no node or when the current node was already reached on the way down (unless the
  /// iterator allows cycles); else whether the node has children.
  virtual bool HasChildren() = 0;
  /// Descends to the child at the 0-based index. False (nothing changed) when there is none, on
  /// no node, on a revisited node, or when the node raises an error while asked for its members.
  virtual bool MoveToChild(int index) = 0;
  /// Parses and evaluates a path from here. False, without moving, when the path does not parse
  /// or selects nothing. An empty path succeeds without moving.
  virtual bool MoveTo(const std::string& path) = 0;
  /// Evaluates a parsed path (borrowed) from here; argument receives the last step's argument
  /// (null when it has none) on success.
  virtual bool MoveTo(FIPath* path, FIAttribute& argument) = 0;
  /// The same, with the argument discarded.
  virtual bool MoveTo(FIPath* path) = 0;
  /// MoveToChild(0).
  virtual bool MoveToFirstChild() = 0;
  /// Moves on to the next sibling. The move is made even when there is none: the iterator then
  /// stands on no node past the last child (AtEnd true) and the result is false.
  virtual bool MoveToNext() = 0;
  /// Moves to the first sibling; true below the starting node, false there.
  virtual bool MoveToFirst() = 0;
  /// Moves to the previous sibling; false, nothing changed, on the first one.
  virtual bool MoveToPrevious() = 0;
  /// Moves to the last sibling; false, nothing changed, when it cannot be found.
  virtual bool MoveToLast() = 0;
  /// Descends to the last child.
  virtual bool MoveToLastChild() = 0;
  /// Goes up one level, giving back that level's variables; false at the starting node.
  virtual bool MoveToParent() = 0;
  /// Descends to the child that one path step selects (or, for a step without name and count,
  /// tests the step's conditions on the current node without moving).
  virtual bool MatchStep(FIPath* step) = 0;
  /// Moves on to the next sibling that the step selects; a name beginning with '*' matches any
  /// name. False for a step without a name or with a count.
  virtual bool MatchNextStep(FIPath* step) = 0;
  /// The number of levels descended from the starting node.
  virtual int Depth() = 0;

  /// The current node's name, copied into buffer (size bytes, always terminated when size > 0,
  /// cut when shorter). Returns buffer.
  virtual const char* GetName(char* buffer, int size) = 0;
  /// The length of the name in bytes.
  virtual int GetNameLength() = 0;
  /// The path text of the position, such as "R.A(2).B": the names from the starting node down,
  /// each followed by its key text in parentheses when it has one. Returns buffer.
  virtual const char* GetPath(char* buffer, int size) = 0;
  virtual int GetPathLength() = 0;
  /// The key text of the current node: its key entries' values joined by ", ". Returns buffer.
  virtual const char* GetKey(char* buffer, int size) = 0;
  virtual int GetKeyLength() = 0;
  /// Appends the listing of the variables of every outer level to out.
  virtual void DumpFrames(FIAttribute& out) = 0;
  /// The current node's attribute into value (null when absent). Returns value.
  virtual FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) = 0;
  /// Forwarded to the current node with the iterator's display bound. Returns result.
  virtual FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  /// The run-time type of the implementation; two iterators are of one kind when these are equal.
  virtual const std::type_info& GetTypeInfo() = 0;
  /// The current node's attribute record (a reference held for the caller), or empty.
  virtual FI::ObjectPtr<FI::EntryRecord> GetEntry() = 0;
  /// Sets a variable at the current level (text values become strings).
  virtual void SetVariable(const char* name, const char* value) = 0;
  virtual void SetVariable(const char* name, const FIAttribute& value) = 0;
  virtual void SetVariable(const FIAttribute& name, const FIAttribute& value) = 0;
  /// Looks a variable up from the current level outwards; the deepest one wins. False, with
  /// value untouched, when it is set nowhere.
  virtual bool GetVariable(const char* name, FIAttribute& value) = 0;
  virtual bool GetVariable(const FIAttribute& name, FIAttribute& value) = 0;
  /// Whether the iterator stands on the first sibling; true at the starting node.
  virtual bool AtFirst() = 0;
  /// Whether the iterator has run past the last sibling; true at the starting node.
  virtual bool AtEnd() = 0;
  /// Orders two positions: -2 for iterators of different kinds (or a null other); otherwise
  /// negative, 0 or positive. An outer position sorts before the positions below it, and "no
  /// node" (an iterator past the last child) sorts before any node at the same level.
  virtual int Compare(FIIterator* other) = 0;
  virtual bool IsLess(FIIterator* other) = 0;
  virtual bool IsGreater(FIIterator* other) = 0;
  virtual bool IsEqual(FIIterator* other) = 0;
  virtual bool IsNotEqual(FIIterator* other) = 0;
  /// Replaces out with the markup listing of the subtree below the current node (a line of 43
  /// blanks, then the nodes from indentation 1). Mode and names choose the attributes as in
  /// DumpAttributes. On no node out is cleared. Returns out.
  virtual FIAttribute& DumpTree(FIAttribute& out, int mode, int count,
                                const FIAttribute* names) = 0;
  virtual FIAttribute& DumpTree(FIAttribute& out) = 0;
  /// Forwarded to the current node; H, I, D, E, F and G with the display bound, B and C without.
  virtual FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  /// A new iterator (owned by the caller) at the position that the current node's members give
  /// for the leading part of text (an alias or a child's name); *rest receives what text has
  /// left. Null when nothing is named. This default stores text into *rest and returns null.
  virtual FIIterator* ResolveAlias(const char* text, const char** rest);
  /// Appends the current node's attributes as markup (' id="7" type="K1"'). Mode 0: the
  /// reserved names ("value" and "spec_value" only on a node without children); 1: every name;
  /// 2: only the first count names; 3: all but the first count names; other: none. The id comes
  /// first in every mode.
  virtual void DumpAttributes(FIAttribute& out, int mode, int count,
                              const FIAttribute* names) = 0;
  virtual void DumpAttributes(FIAttribute& out) = 0;
  /// Appends the markup of the current node and its subtree, indented by level blanks, one
  /// more per level down, at most 20. A node already reached on the way down is written without
  /// children. The iterator ends where it started. Returns out.
  virtual FIAttribute& DumpNode(FIAttribute& out, int level, int mode, int count,
                                const FIAttribute* names) = 0;
  virtual FIAttribute& DumpNode(FIAttribute& out, int level) = 0;

 protected:
  FIIterator() = default;
  FIIterator(const FIIterator&) = default;
  FIIterator& operator=(const FIIterator&) = default;
};

extern "C" {
/// A new iterator standing on node (a reference is added; null gives an iterator on no node),
/// at depth 0 with no variables. With allowCycles false, a descent below a node that was
/// already reached on the way down fails. Null when memory cannot be had.
FI_EXPORT FIIterator* CreateBaseFIIterator(FI::Entry* node, bool allowCycles);
/// Destroys an iterator made by the factories or Clone; null is ignored.
FI_EXPORT void DeleteFIIterator(FIIterator* iterator);
/// The iterator's Clone; null for a null iterator.
FI_EXPORT FIIterator* CloneFIIterator(FIIterator* iterator);
}
