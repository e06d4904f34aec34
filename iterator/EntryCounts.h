// EntryCounts: how often each host node occurs among an iterator's frames, for the revisit check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fi::detail {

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
  std::size_t Home(const void* key) const;
  void Grow();

  std::unique_ptr<Slot[]> slots_;
  std::size_t capacity_ = 0;  // a power of two, or 0
  std::size_t used_ = 0;
};

}  // namespace fi::detail
