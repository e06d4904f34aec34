// PositionRecord: an iterator's position recorded by names, ordinals and keys, so that it can be
// found again after the model changed.
#pragma once

#include <vector>

#include "locate/NodeIdentity.h"
#include "xel/FIModel.h"

namespace fi::core {
class FIIteratorBase;

/// The way down from an iterator's oldest frame's node to its current node, one NodeIdentity
/// per level. References record their position when they go stale and find it again when they
/// are next used. Not thread-safe; owned by one reference.
class PositionRecord {
 public:
  /// Whether a position is recorded.
  bool Empty() const { return levels_.empty(); }
  /// Records iterator's position, unless one is recorded already or the iterator has not
  /// descended. Running out of memory records nothing.
  void Save(const FIIteratorBase& iterator);
  /// Finds the recorded position again under the oldest frame's node as recorded, and stands
  /// iterator there (each frame's cursor on the level below it). True on success, which drops
  /// the record; true also, changing nothing, for an iterator that has not descended. False,
  /// leaving iterator as it was, when nothing is recorded, the depth differs or a level is not
  /// found again (or no longer answers a name). Running out of memory throws std::bad_alloc,
  /// leaving the iterator and the record as they were.
  bool Restore(FIIteratorBase& iterator);
  /// Drops the record.
  void Clear();

 private:
  // The oldest frame's node when recorded; the levels below it, the last the current node.
  FI::EntryPtr top_;
  std::vector<NodeIdentity> levels_;
};

}  // namespace fi::core
