// FIIteratorBase: the position record that references use to find their node again by names,
// and the check that the nodes an iterator holds are still the way down.
#include <memory>
#include <new>
#include <utility>

#include "collection/FICollectionElement.h"
#include "iterator/FIIteratorBase.h"

using fi::detail::CursorPtr;

namespace {

// A cursor over parent's children standing on child; empty when the host gives none or the
// child is not found among them.
CursorPtr CursorOn(const FI::EntryPtr& parent, const FI::EntryPtr& child) {
  if (!parent || !child) return CursorPtr();
  FI::ObjectPtr<FI::EntryTable> table;
  if (!parent->GetTable(table.Receive()) || !table) return CursorPtr();
  CursorPtr cursor;
  if (!table->CreateCursor(cursor.Receive(), 2) || !cursor) return CursorPtr();
  if (!fi::detail::SeekEntryPrivate(cursor, 0, child)) return CursorPtr();
  return cursor;
}

}  // namespace

void FIIteratorBase::SavePosition() {
  if (!snapshot_.empty() || frames_.empty()) return;
  try {
    // The record: one element per level, "Top" for the oldest frame's node, each further level
    // the only child of the one before it, so that the top element owns the chain.
    std::vector<FICollectionElement*> chain;
    chain.reserve(frames_.size() + 1);
    auto top = std::make_unique<FICollectionElement>(nullptr, nullptr, frames_.front().node);
    top->name = "Top";
    chain.push_back(top.get());
    auto addLevel = [&chain](const FI::EntryPtr& levelNode) {
      FICollectionElement* parent = chain.back();
      auto element = std::make_unique<FICollectionElement>(parent, nullptr, levelNode);
      if (levelNode) levelNode->GetName(element->name);
      if (!parent->InsertChild(element.get())) return;  // cannot happen: the parent is new
      FICollectionElement* level = element.release();
      chain.push_back(level);
      level->Capture();
    };
    for (std::size_t i = 1; i < frames_.size(); ++i) addLevel(frames_[i].node);
    addLevel(current_);
    if (chain.size() != frames_.size() + 1) return;  // incomplete: record nothing
    snapshot_ = std::move(chain);
    top.release();
  } catch (const std::bad_alloc&) {
    // Nothing is recorded; a later RestorePosition reports that there is nothing to go back to.
  }
}

bool FIIteratorBase::RestorePosition() {
  if (frames_.empty()) return true;
  if (snapshot_.empty() || snapshot_.size() != frames_.size() + 1) return false;
  try {
    snapshot_.front()->Relocate(true, true);
    // Every level below the top must be found again and still answer a name.
    std::vector<FI::EntryPtr> found;
    found.reserve(snapshot_.size() - 1);
    for (std::size_t i = 1; i < snapshot_.size(); ++i) {
      FI::EntryPtr levelNode = snapshot_[i]->GetNode();
      if (!levelNode) return false;
      FIAttribute name;
      levelNode->GetName(name);
      if (name.IsNull()) return false;
      found.push_back(std::move(levelNode));
    }
    // New cursors over each frame's node as found, standing on the next level's node, so that a
    // sibling move made next starts from the restored node. A frame whose cursor cannot be had
    // keeps its old one.
    std::vector<CursorPtr> cursors(frames_.size());
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const FI::EntryPtr& levelNode = i == 0 ? frames_[0].node : found[i - 1];
      cursors[i] = CursorOn(levelNode, found[i]);
    }
    // The frame nodes as they will stand, counted for the revisit check.
    fi::detail::EntryCounts counts;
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
  } catch (const std::bad_alloc&) {
    return false;
  }
  DisposeSnapshot();
  return true;
}

bool FIIteratorBase::ResettleOnHeldNodes() {
  if (frames_.empty()) {
    DisposeSnapshot();
    return true;
  }
  try {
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
  } catch (const std::bad_alloc&) {
    return false;
  }
  DisposeSnapshot();
  return true;
}

void FIIteratorBase::DisposeSnapshot() {
  // The first element owns the chain below it.
  if (!snapshot_.empty()) delete snapshot_.front();
  snapshot_.clear();
}
