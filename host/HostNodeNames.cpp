// Shared node names.
#include "HostNodeNames.h"

#include <memory>
#include <utility>

namespace FIHost::detail {

NodeNames::~NodeNames() {
  for (Slot& slot : slots_) delete slot.entry;
}

std::uint64_t NodeNames::Hash(std::string_view text) {
  // FNV-1a, then a final mix so that the low bits that pick the slot depend on every byte.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  h ^= h >> 32;
  h *= 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 29);
}

const NodeNames::Entry* NodeNames::Use(std::string_view text) {
  const std::uint64_t hash = Hash(text);
  if (!slots_.empty()) {
    for (std::size_t i = Home(hash);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.entry == nullptr) break;
      if (slot.hash == hash && slot.entry->text == text) {
        ++slot.entry->uses;
        return slot.entry;
      }
    }
  }
  auto entry = std::make_unique<Entry>();
  entry->text.assign(text.data(), text.size());
  entry->uses = 1;
  entry->hash = hash;
  if (2 * (size_ + 1) > slots_.size()) Grow();
  std::size_t i = Home(hash);
  while (slots_[i].entry != nullptr) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = Slot{entry.release(), hash};
  ++size_;
  return slots_[i].entry;
}

void NodeNames::Grow() {
  std::vector<Slot> bigger(slots_.empty() ? 64 : 2 * slots_.size());
  std::swap(slots_, bigger);
  for (const Slot& slot : bigger) {
    if (slot.entry == nullptr) continue;
    std::size_t i = Home(slot.hash);
    while (slots_[i].entry != nullptr) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

void NodeNames::Release(const Entry* entry) noexcept {
  if (entry == nullptr) return;
  auto* own = const_cast<Entry*>(entry);
  if (--own->uses > 0) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = Home(own->hash);
  while (slots_[hole].entry != own) hole = (hole + 1) & mask;
  // Moves back each later entry of the run that may stand in the hole, so that every search
  // still meets its entry before an empty slot.
  for (std::size_t next = (hole + 1) & mask; slots_[next].entry != nullptr; next = (next + 1) & mask) {
    const std::size_t home = Home(slots_[next].hash);
    const bool between = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!between) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  --size_;
  delete own;
}

}  // namespace FIHost::detail
