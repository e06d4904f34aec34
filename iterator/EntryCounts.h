// EntryCounts: how often each host node occurs among an iterator's frames, for the revisit check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace fi::core {

/// A multiset of node addresses: open addressing with linear probing, grown at half load, slots
/// emptied by shifting later ones back (no tombstones), so adding and removing stay O(1) however
/// deep an iterator goes. Nothing is allocated until the first Add.
class EntryCounts {
 public:
  EntryCounts() = default;
  EntryCounts(const EntryCounts&) = delete;
  EntryCounts& operator=(const EntryCounts&) = delete;

  /// One more occurrence of key (not null).
  void Add(const void* key);
  /// One occurrence fewer; a key that is not present is ignored.
  void Remove(const void* key);
  /// How often key occurs.
  std::uint32_t Count(const void* key) const;
  void Swap(EntryCounts& other) noexcept;

 private:
  struct Slot {
    const void* key = nullptr;
    std::uint32_t count = 0;
  };
  static constexpr std::size_t kFirstCapacity = 16;

  std::size_t Home(const void* key) const;
  void Grow();

  std::unique_ptr<Slot[]> slots_;
  std::size_t capacity_ = 0;  // a power of two, or 0
  std::size_t used_ = 0;
};

// Kept inline: the iterator calls these on every descent.
inline std::size_t EntryCounts::Home(const void* key) const {
  // Fibonacci hashing of the address: node objects are aligned, so the low bits carry little.
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (capacity_ - 1);
}

inline void EntryCounts::Grow() {
  const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  std::unique_ptr<Slot[]> old = std::exchange(slots_, std::make_unique<Slot[]>(capacity));
  const std::size_t oldCapacity = std::exchange(capacity_, capacity);
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (!old[i].key) continue;
    std::size_t at = Home(old[i].key);
    while (slots_[at].key) at = (at + 1) & (capacity_ - 1);
    slots_[at] = old[i];
  }
}

inline void EntryCounts::Add(const void* key) {
  if ((used_ + 1) * 2 > capacity_) Grow();
  std::size_t at = Home(key);
  while (slots_[at].key && slots_[at].key != key) at = (at + 1) & (capacity_ - 1);
  if (!slots_[at].key) {
    slots_[at].key = key;
    ++used_;
  }
  ++slots_[at].count;
}

inline void EntryCounts::Remove(const void* key) {
  if (capacity_ == 0) return;
  const std::size_t mask = capacity_ - 1;
  std::size_t at = Home(key);
  while (slots_[at].key != key) {
    if (!slots_[at].key) return;
    at = (at + 1) & mask;
  }
  if (--slots_[at].count > 0) return;
  // Shift back every later slot of the run that may stand in the emptied one.
  std::size_t hole = at;
  for (std::size_t next = (hole + 1) & mask; slots_[next].key; next = (next + 1) & mask) {
    const std::size_t home = Home(slots_[next].key);
    // The entry may move into the hole when its home is not inside (hole, next].
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = Slot();
  --used_;
}

inline std::uint32_t EntryCounts::Count(const void* key) const {
  if (capacity_ == 0) return 0;
  std::size_t at = Home(key);
  while (slots_[at].key) {
    if (slots_[at].key == key) return slots_[at].count;
    at = (at + 1) & (capacity_ - 1);
  }
  return 0;
}

inline void EntryCounts::Swap(EntryCounts& other) noexcept {
  std::swap(slots_, other.slots_);
  std::swap(capacity_, other.capacity_);
  std::swap(used_, other.used_);
}

}  // namespace fi::core
