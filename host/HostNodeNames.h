// The node names of one model, each text held once: nodes keep a pointer to their name's entry,
// so a model whose nodes repeat a few names (children of one kind) keeps each text only once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace FIHost::detail {

/// Every operation runs under the model lock. Each entry counts the nodes that use it and goes
/// when the last one lets it go.
class NodeNames {
 public:
  struct Entry {
    std::string text;
    std::size_t uses = 0;
    std::uint64_t hash = 0;
  };

  NodeNames() = default;
  ~NodeNames();
  NodeNames(const NodeNames&) = delete;
  NodeNames& operator=(const NodeNames&) = delete;

  /// The entry of text with one more use (std::bad_alloc leaves the table as it was).
  const Entry* Use(std::string_view text);
  /// One use less; the last one removes the entry. Null is ignored.
  void Release(const Entry* entry) noexcept;

  std::size_t Size() const { return size_; }

 private:
  // Open addressing with linear probing; a slot keeps its entry's hash so that a search
  // reads only the entry it finds.
  struct Slot {
    Entry* entry = nullptr;
    std::uint64_t hash = 0;
  };

  static std::uint64_t Hash(std::string_view text);
  std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
  void Grow();

  std::vector<Slot> slots_;  // a power of two long, at most half full
  std::size_t size_ = 0;
};

}  // namespace FIHost::detail
