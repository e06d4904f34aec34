// FIIteratorBase: the iterator over the host model, with its frame stack and display part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FIFoundation.h"
#include "FIIterator.h"
#include "iterator/EntryCounts.h"
#include "iterator/FIFrame.h"
#include "iterator/FIVariableTable.h"
#include "xel/FIModel.h"

namespace fi::core {

class FIPathNode;
class PathWalk;
struct PathProgram;

/// The implementation of FIIterator. Its position is the current node plus one frame per level
/// descended; the display part is handed to the host around wrapped node requests. Paths given
/// to it are trees made by this library's parser (FIPathNode chains).
///
/// Host cursors are shared with clones and copied only before one of the holders moves a shared
/// one. A level's variable table is made only when the level is written or shared with a clone.
/// Conditions are tested on this iterator and unwound afterwards, which shows the host and the
/// client exactly what testing them on a throw-away copy would.
class FIIteratorBase : public FIIterator, public FIDisplayTables {
 public:
  /// Stands on node (may be empty: no node) at depth 0 with no variables.
  FIIteratorBase(FI::EntryPtr node, bool allowCycles);
  ~FIIteratorBase() override;
  FIIteratorBase(const FIIteratorBase&) = delete;
  FIIteratorBase& operator=(const FIIteratorBase&) = delete;

  FIIterator* Clone() override;
  FIReference* CreateReference() override;
  bool HasChildren() override;
  bool MoveToChild(int index) override;
  bool MoveTo(const std::string& path) override;
  bool MoveTo(FIPath* path, FIAttribute& argument) override;
  bool MoveTo(FIPath* path) override;
  bool MoveToFirstChild() override;
  bool MoveToNext() override;
  bool MoveToFirst() override;
  bool MoveToPrevious() override;
  bool MoveToLast() override;
  bool MoveToLastChild() override;
  bool MoveToParent() override;
  bool MatchStep(FIPath* step) override;
  bool MatchNextStep(FIPath* step) override;
  int Depth() override { return static_cast<int>(frames_.size()); }
  const char* GetName(char* buffer, int size) override;
  int GetNameLength() override;
  const char* GetPath(char* buffer, int size) override;
  int GetPathLength() override;
  const char* GetKey(char* buffer, int size) override;
  int GetKeyLength() override;
  void DumpFrames(FIAttribute& out) override;
  FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) override;
  FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  const std::type_info& GetTypeInfo() override { return typeid(FIIteratorBase); }
  FI::ObjectPtr<FI::EntryRecord> GetEntry() override;
  void SetVariable(const char* name, const char* value) override;
  void SetVariable(const char* name, const FIAttribute& value) override;
  void SetVariable(const FIAttribute& name, const FIAttribute& value) override;
  bool GetVariable(const char* name, FIAttribute& value) override;
  bool GetVariable(const FIAttribute& name, FIAttribute& value) override;
  bool AtFirst() override;
  bool AtEnd() override;
  int Compare(FIIterator* other) override;
  bool IsLess(FIIterator* other) override { return Compare(other) < 0; }
  bool IsGreater(FIIterator* other) override { return Compare(other) > 0; }
  bool IsEqual(FIIterator* other) override { return Compare(other) == 0; }
  bool IsNotEqual(FIIterator* other) override { return Compare(other) != 0; }
  FIAttribute& DumpTree(FIAttribute& out, int mode, int count, const FIAttribute* names) override;
  FIAttribute& DumpTree(FIAttribute& out) override { return DumpTree(out, 0, 0, nullptr); }
  FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIIterator* ResolveAlias(const char* text, const char** rest) override;
  void DumpAttributes(FIAttribute& out, int mode, int count, const FIAttribute* names) override;
  void DumpAttributes(FIAttribute& out) override { DumpAttributes(out, 0, 0, nullptr); }
  FIAttribute& DumpNode(FIAttribute& out, int level, int mode, int count,
                        const FIAttribute* names) override;
  FIAttribute& DumpNode(FIAttribute& out, int level) override {
    return DumpNode(out, level, 0, 0, nullptr);
  }

  /// Descends to the given child of the current node (found among its children by entry).
  virtual bool MoveToChild(FI::EntryPtr child);
  /// Descends to the first child with this name. After the host found the name the move
  /// succeeds even when the cursor then gives no entry (the iterator stands on no node).
  virtual bool MoveToChild(const std::string& name);
  /// One bracketed condition, tested from the current node; the position is left unchanged.
  virtual bool TestCondition(FIPathCondition* condition);
  /// Walks a chain of steps from here; on failure the iterator is back where it was. argument
  /// receives the last step's argument on success. A tree not made by this library's parser
  /// (a client's own FIPath) is refused: false, nothing moves. So do MatchStep, MatchNextStep
  /// and TestConditions.
  virtual bool Evaluate(FIPath* step, FIAttribute& argument);
  /// All conditions of a step (AND binding tighter than OR), tested on the current node.
  virtual bool TestConditions(FIPath* step);
  /// Stands on found, the way down from the oldest frame's node as it is now: one node per
  /// frame, each among the children of the one before it, the last one becoming the current
  /// node. Each frame gets a new cursor standing on the level below it, so that a sibling move
  /// made next starts from there (a frame whose cursor cannot be had keeps its old one). False,
  /// changing nothing, when found does not have one node per frame; running out of memory
  /// throws std::bad_alloc and changes nothing either.
  bool StandOnLevels(std::vector<FI::EntryPtr> found);

  /// Whether the nodes held are still the way down: each level's node still among the children
  /// of the node above it (by entry, whatever the names now are). When so, every frame's cursor
  /// stands on its level's node again (a moved one is replaced, not moved, so clones keep
  /// theirs) and the answer is true; otherwise (or when memory runs out, which throws
  /// std::bad_alloc) nothing changes.
  bool ResettleOnHeldNodes();

  /// The node the iterator stands on (may be empty). Borrowed view for the library's own use.
  const FI::EntryPtr& Current() const { return current_; }
  /// The levels descended, oldest first. Borrowed view for the library's own use.
  const std::vector<FIFrame>& Frames() const { return frames_; }
  /// Whether the revisit check is switched off.
  bool AllowsCycles() const { return allowCycles_; }
  /// Stands where source stands, with its variables and empty display tables, as a clone of
  /// source would, but in this iterator's buffers: the all-matches walk hands out one such copy
  /// per match. Levels held from an earlier copy of source that source still stands on are
  /// kept. Out of memory it throws and holds no position.
  void CopyPositionOf(FIIteratorBase& source);
  /// Gives back every node, cursor and variable table it holds and stands on no node; its
  /// buffers stay for the next CopyPositionOf.
  void DropPosition() noexcept;
  /// Gives back the cursors of its levels only, so that the iterator it copied can move them
  /// in place; the levels' nodes and tables stay for the next CopyPositionOf to keep. The
  /// position is not to be used until then.
  void ReleaseCursors() noexcept;
  /// ResolveAlias for the library's own loaders: the same answer, except that running out of
  /// memory on the way throws std::bad_alloc instead of giving null or a position short of
  /// the target.
  FIIterator* ResolveAliasOrThrow(const char* text, const char** rest);

 private:
  friend class fi::core::PathWalk;

  // Evaluate for a chain of this library's steps (null: selects nothing). Running out of memory
  // throws std::bad_alloc once the iterator is back where it started.
  bool EvaluateChain(const FIPathNode* first, FIAttribute& argument);
  // MatchStep for one of this library's steps.
  bool MatchStepOf(const FIPathNode& step);
  // Evaluates a chain with "**" or "^" steps (or just its first step): the first node in
  // document order that the all-matches walk gives. On failure the iterator is where it was.
  bool EvaluateByWalk(const FIPathNode& first, FIAttribute& argument, bool wholeChain);
  // Exchanges positions (node, frames, level variables, revisit counts) with other, a copy of
  // this iterator that has moved since.
  void TakePosition(FIIteratorBase& other) noexcept;
  // A condition tested through the all-matches walk: for "[?...]" (firstOnly false) some node
  // its sub-path selects meets the test; for a sub-path with "**" or "^" the first one does.
  bool TestByWalk(FIPathCondition& condition, bool firstOnly);
  // A copy of source at the same position, for Clone.
  explicit FIIteratorBase(FIIteratorBase& source);

  // The display handed to the host around this iterator's wrapped requests.
  FI::Display* OwnDisplay() { return static_cast<FIDisplayTables*>(this); }

  // The common core of the descending moves; position places the new private cursor.
  template <class Position>
  bool Descend(Position&& position, bool acceptNoEntry, bool catchTableErrors,
               int cursorMode = FI::kCursorChildren);
  // Descends to the n-th child named name through a namesake cursor. answered is false when
  // the host gave no such cursor (nor the move any other answer): the caller steps instead.
  bool MoveToNamesake(const std::string& name, int n, bool& answered);
  // The common core of the sibling moves; position moves the top frame's cursor. With
  // keepOnFailure the cursor is moved as a copy, so that a failed move changes nothing.
  template <class Position>
  bool MoveSibling(Position&& position, bool keepOnFailure);
  // True when the current node is the node the iterator was made on, or the top frame's
  // cursor stands where an older frame's cursor stands (the host's cursors compare 0 there).
  bool RevisitCheck() const;
  // Goes up one level: the frame's node and variables become the current ones.
  void PopFrame();
  // Counts the frame nodes for the revisit check into counts (empty), when there are enough of
  // them to be worth counting; false when not counted.
  static bool CountFrameNodes(const FI::EntryPtr* nodes, std::size_t size,
                              fi::core::EntryCounts& counts);
  // Drops the frame nodes' counts, for a position with no frames to count.
  void ForgetFrameCounts() noexcept;
  // Pops frames until the depth is depth again.
  void UnwindTo(std::size_t depth);

  // The current level's table, made when first needed.
  FIVariableTable& WritableVariables();
  bool LookupVariable(const FIAttribute& name, FIAttribute& value) const;

  // Evaluation helpers.
  bool MatchName(std::string_view expected, FIAttribute& scratch);
  bool TestConditionsOf(const FIPathNode& step);
  // The child that a step with this name (not empty), count (-1 for none) and conditions (none
  // when step is null) selects; on failure the iterator is where it was.
  bool MatchChild(const std::string& name, int count, const FIPathNode* step);
  // MatchChild for a step with a key (#(key)): the child must also have that key text.
  bool MatchKeyedChild(const std::string& name, int count, const FIPathNode& step);
  // MoveTo for a path of plain names (no operators, quotes or empty steps), without parsing.
  bool MoveAlongNames(const std::string& path);
  // A condition whose sub-path stays on the current node: its attribute argument (or "value")
  // compared as the condition says.
  bool TestAttribute(const FIAttribute& argument, FIPathCondition& condition);
  // The attribute as a condition reads it (with a display of its own, as a copy would have).
  void ReadConditionAttribute(const FIAttribute& name, FIAttribute& value);
  // Whether the value read meets the condition's comparison (presence without one).
  bool CompareConditionValue(const FIAttribute& value, const FIPathCondition& condition) const;

  // Node access with the given display bound around the request.
  void ReadAttribute(const FIAttribute& name, FIAttribute& value, FI::Display* display);
  FI::ObjectPtr<FI::EntryRecord> ReadEntry(FI::Display* display);

  // Texts.
  void KeyText(std::size_t level, FIAttribute& out);
  void PathText(FIAttribute& out);
  // Appends the attribute markup of the current node. hasChildren: 1 yes, 0 no, -1 not known.
  void AppendAttributes(FIAttribute& out, int mode, int count, const FIAttribute* names,
                        int hasChildren);

  FI::EntryPtr current_;
  std::vector<FIFrame> frames_;
  bool allowCycles_;
  // Empty while the current level has no variables; see FIFrame::variables.
  FI::ObjectPtr<FIVariableTable> variables_;
  // How often each node stands in frames_ as a frame's node, while countedNodes_. Cursors over
  // different nodes' children stand at one position only when they stand on one entry, so the
  // revisit check compares cursors only when the top frame's node occurs in an older frame too
  // or the current node occurs in a frame.
  fi::core::EntryCounts frameNodes_;
  // Whether frameNodes_ is kept (only from a few levels down; see CountFrameNodes).
  bool countedNodes_ = false;
  // Set when a frame may keep a cursor over another node's children than its own node's (a
  // restored position whose cursor could not be had again): the revisit check then compares
  // every frame's cursor.
  bool untrackedCursors_ = false;
};

}  // namespace fi::core
