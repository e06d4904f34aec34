// PathWalk: every node a path program selects from an iterator's position, in document order,
// without duplicates, one at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "iterator/PathProgram.h"
#include "xel/FIAttribute.h"

namespace fi::core {
class FIIteratorBase;

/// Walks the tree below the starting node once, depth first, carrying at each node the set of
/// program positions (how many steps have matched) that reach it. A node is a match when the
/// whole program reaches it; it is given out when the walk first stands on it, so matches come
/// in document order and each comes once. The walk descends only where a position still needs
/// children, keeps its stack on the heap (nothing recurses per step or per level) and holds no
/// match once it has moved on.
///
/// The walker is the iterator the walk moves: after a true Next it stands on the match. When
/// the walk is exhausted the walker is back at the level the walk began on (lifted levels are
/// not brought back down). Abandon() returns it there early.
class PathWalk {
 public:
  PathWalk(FIIteratorBase& walker, const PathProgram& program);
  PathWalk(const PathWalk&) = delete;
  PathWalk& operator=(const PathWalk&) = delete;

  /// Moves the walker to the next match; false when none is left.
  bool Next();
  /// Ends the walk, the walker back at the depth where the walk began (after any lift).
  void Abandon();

  /// Whether program selects any node from walker's position; the walker is left where it was.
  /// The program must not lift.
  static bool AnyMatch(FIIteratorBase& walker, const PathProgram& program);

 private:
  using States = std::vector<int>;

  // A position at the node whose children are tried, and for a counted one the matches it
  // still has to skip (-2 once it has had its match).
  struct Tried {
    int state;
    int remaining;
  };
  // The children of one node being tried: its positions, tried_[first, first + size).
  struct Level {
    std::size_t first = 0;
    std::size_t size = 0;
  };

  bool Begin();
  // Positions reached at the walker's node from states (closure over the steps that stay on
  // the node); sets final_ when the whole program is matched here.
  void Close(States& states);
  // Enters the children of the walker's node with the given positions; false when it has none.
  bool Descend(const States& states);
  // The positions that the walker's node, a child tried under the top level, reaches.
  void Visit(States& reached);
  // Moves to the next sibling worth trying, or leaves the top level; false after leaving it.
  bool Advance();
  bool StepHolds(const ProgramStep& step);
  bool TestsHold(const ProgramStep& step);
  bool Descends(int state) const;
  bool SeenOnTheWayDown() const;

  FIIteratorBase& walker_;
  const PathProgram& program_;
  std::vector<Level> levels_;  // the first used_ are the levels being tried
  std::size_t used_ = 0;
  std::vector<Tried> tried_;  // the positions of every level being tried, oldest level first
  States pending_;  // positions at the node last given out, still to be carried below it
  States reached_;  // scratch: the positions a visited node reaches
  FIAttribute scratch_;  // scratch: a name or key text read for a comparison
  std::size_t baseDepth_ = 0;
  bool started_ = false;
  bool done_ = false;
  bool final_ = false;
};

}  // namespace fi::core
