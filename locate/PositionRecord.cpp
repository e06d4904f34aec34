// PositionRecord: recording an iterator's way down by identities and finding it again.
#include "locate/PositionRecord.h"

#include <new>
#include <utility>

#include "iterator/FIIteratorBase.h"

using fi::core::FIFrame;
using fi::core::FIIteratorBase;

namespace fi::core {

void PositionRecord::Save(const FIIteratorBase& iterator) {
  const std::vector<FIFrame>& frames = iterator.Frames();
  if (!levels_.empty() || frames.empty()) return;
  try {
    std::vector<NodeIdentity> levels;
    levels.reserve(frames.size());
    FI::EntryPtr parentNode = frames.front().node;
    auto addLevel = [&levels, &parentNode](const FI::EntryPtr& levelNode) {
      NodeIdentity level;
      if (levelNode) {
        levelNode->GetName(level.name);
        level.values = KeyValuesOf(levelNode);
        // No key entries: the node is told apart by the same-named siblings before it.
        if (level.values.empty()) {
          level.ordinal = OrdinalAmongSiblings(level.name, levelNode, parentNode);
        }
      }
      levels.push_back(std::move(level));
      parentNode = levelNode;
    };
    for (std::size_t i = 1; i < frames.size(); ++i) addLevel(frames[i].node);
    addLevel(iterator.Current());
    top_ = frames.front().node;
    levels_ = std::move(levels);
  } catch (const std::bad_alloc&) {
    // Nothing is recorded; a later Restore reports that there is nothing to go back to.
    Clear();
  }
}

bool PositionRecord::Restore(FIIteratorBase& iterator) {
  const std::size_t depth = iterator.Frames().size();
  if (depth == 0) return true;
  if (levels_.empty() || levels_.size() != depth) return false;
  // Every level below the top must be found again and still answer a name.
  std::vector<FI::EntryPtr> found;
  found.reserve(levels_.size());
  const FI::EntryPtr* parentNode = &top_;
  for (const NodeIdentity& level : levels_) {
    FI::EntryPtr levelNode = FindAmongChildren(level, *parentNode);
    if (!levelNode) return false;
    FIAttribute name;
    levelNode->GetName(name);
    if (name.IsNull()) return false;
    found.push_back(std::move(levelNode));
    parentNode = &found.back();
  }
  if (!iterator.StandOnLevels(std::move(found))) return false;
  Clear();
  return true;
}

void PositionRecord::Clear() {
  levels_.clear();
  top_.reset();
}

}  // namespace fi::core
