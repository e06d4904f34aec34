// Seeks over a node's key entries (few per node: a plain scan).
#include "KeyCursor.h"

#include "KeyEntry.h"

namespace FIHost::detail {

// Called with the model lock held; a node without extras has no keys, so its sequence is empty.
std::size_t KeyCursor::SizeLocked() const {
  const NodeExtras* extras = node_->ExtrasLocked();
  return extras != nullptr ? extras->keys.size() : 0;
}

template <class Match>
bool KeyCursor::SeekMatch(int origin, Match match) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const NodeExtras* extras = node_->ExtrasLocked();
  const std::size_t size = SizeLocked();
  switch (origin) {
    case FI::kSeekFirst:
    case FI::kSeekCurrent:
      // kSeekCurrent scans from the current position itself; past the end the loop never runs and
      // the cursor stays past the end. With keys a, b, a and the cursor on 1, seeking a lands on
      // 2.
      for (std::size_t i = origin == FI::kSeekFirst ? 0 : pos_; i < size; ++i) {
        if (match(*extras->keys[i])) return Land(i);
      }
      return Land(kEnd);
    case FI::kSeekLast:
      // Counts down from size and reads i - 1, so the unsigned index never wraps below zero.
      for (std::size_t i = size; i > 0; --i) {
        if (match(*extras->keys[i - 1])) return Land(i - 1);
      }
      return Land(kEnd);
    default:
      return false;
  }
}

bool KeyCursor::SeekName(int origin, const std::string& name) {
  return SeekMatch(origin, [&](const KeyEntry& key) { return key.Value() == name; });
}

bool KeyCursor::SeekEntry(int origin, const FI::EntryPtr& entry) {
  // Matches by identity, not by value; a null entry matches no key.
  const FI::Entry* wanted = entry.get();
  return SeekMatch(origin, [&](const KeyEntry& key) {
    return static_cast<const FI::Entry*>(&key) == wanted;
  });
}

FIAttribute& KeyCursor::GetKeyName(FIAttribute& out) {
  out.Clear();
  return out;
}

FI::EntryPtr& KeyCursor::GetCurrent(FI::EntryPtr& out) {
  FI::EntryPtr found;
  {
    std::lock_guard<ModelMutex> lock(node_->Mutex());
    if (pos_ < SizeLocked()) found = FI::EntryPtr::Retain(node_->ExtrasLocked()->keys[pos_].get());
  }
  // Assigned after the lock is released, so whatever out held before is let go outside the model
  // lock.
  out = std::move(found);
  return out;
}

FIAttribute& KeyCursor::GetCurrent(FIAttribute& out) {
  out.Clear();
  return out;
}

}  // namespace FIHost::detail
