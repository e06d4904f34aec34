// FIIteratorBase: standing on a way down found again, and the check that the nodes an iterator
// holds are still the way down.
#include <memory>
#include <new>
#include <utility>

#include "iterator/FIIteratorBase.h"

using fi::core::CursorPtr;
using fi::core::FIIteratorBase;

namespace {

// A cursor over parent's children standing on child; empty when the host gives none or the
// child is not found among them.
CursorPtr CursorOn(const FI::EntryPtr& parent, const FI::EntryPtr& child) {
  if (!parent || !child) return CursorPtr();
  FI::ObjectPtr<FI::EntryTable> table;
  if (!parent->GetTable(table.Receive()) || !table) return CursorPtr();
  CursorPtr cursor;
  if (!table->CreateCursor(cursor.Receive(), FI::kCursorChildren) || !cursor) return CursorPtr();
  if (!fi::core::SeekEntryPrivate(cursor, FI::kSeekFirst, child)) return CursorPtr();
  return cursor;
}

}  // namespace

bool FIIteratorBase::StandOnLevels(std::vector<FI::EntryPtr> found) {
  if (frames_.empty() || found.size() != frames_.size()) return false;
  // New cursors over each frame's node as found, standing on the next level's node, so that a
  // sibling move made next starts from the restored node. A frame whose cursor cannot be had
  // keeps its old one.
  std::vector<CursorPtr> cursors(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const FI::EntryPtr& levelNode = i == 0 ? frames_[0].node : found[i - 1];
    cursors[i] = CursorOn(levelNode, found[i]);
  }
  // The frame nodes as they will stand, counted for the revisit check.
  fi::core::EntryCounts counts;
  found.insert(found.begin(), frames_[0].node);
  const bool counted = CountFrameNodes(found.data(), frames_.size(), counts);
  found.erase(found.begin());
  // Nothing can fail from here on.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (i > 0) frames_[i].node = found[i - 1];
    if (cursors[i]) {
      frames_[i].cursor = std::move(cursors[i]);
      frames_[i].soleCursor = false;
    } else if (i > 0) {
      // The old cursor may stand among another node's children now.
      untrackedCursors_ = true;
    }
  }
  frameNodes_.Swap(counts);
  countedNodes_ = counted;
  current_ = std::move(found.back());
  return true;
}

bool FIIteratorBase::ResettleOnHeldNodes() {
  if (frames_.empty()) return true;
  // Each level's node must still be among its parent's children; a cursor that no longer
  // stands on it (siblings went in or out in front) is replaced by one that does.
  std::vector<CursorPtr> cursors(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const FI::EntryPtr& below = i + 1 < frames_.size() ? frames_[i + 1].node : current_;
    if (!below) return false;
    if (const CursorPtr& held = frames_[i].cursor) {
      FI::EntryPtr standing;
      held->GetCurrent(standing);
      if (standing && standing->Compare(below) == 0) continue;
    }
    cursors[i] = CursorOn(frames_[i].node, below);
    if (!cursors[i]) return false;
  }
  // Nothing can fail from here on.
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (!cursors[i]) continue;
    frames_[i].cursor = std::move(cursors[i]);
    frames_[i].soleCursor = false;
  }
  return true;
}
