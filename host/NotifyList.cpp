// Registration lists of nodes.
#include "NotifyList.h"

#include <algorithm>

namespace FIHost::detail {

// Binary search for the first entry not ordered before (client, kind), comparing the address first
// and the kind second. The result is where the pair sits or would be inserted, so callers still
// compare client and kind. Detached entries keep their place, so the order holds for them too.
std::vector<NotifyList::Registration>::const_iterator NotifyList::Locate(
    std::uintptr_t client, FINotifyType kind) const {
  return std::lower_bound(entries_.cbegin(), entries_.cend(), std::make_pair(client, kind),
                          [](const Registration& r, const std::pair<std::uintptr_t, FINotifyType>& k) {
                            return r.client < k.first || (r.client == k.first && r.kind < k.second);
                          });
}

bool NotifyList::Attach(void* client, FINotifyType kind, FINotifyHandler handler) {
  const auto key = reinterpret_cast<std::uintptr_t>(client);
  auto it = Locate(key, kind);
  if (it != entries_.cend() && it->client == key && it->kind == kind) {
    // A live pair keeps its first handler and live_ is unchanged, so a repeated Attach counts
    // once.
    if (it->handler != nullptr) return true;
    // The pair's old place, left when it was detached: taken again without moving the others.
    entries_[static_cast<std::size_t>(it - entries_.cbegin())].handler = handler;
    ++live_;
    return true;
  }
  entries_.insert(it, Registration{key, kind, handler});
  ++live_;
  return true;
}

bool NotifyList::Detach(void* client, FINotifyType kind) {
  const auto key = reinterpret_cast<std::uintptr_t>(client);
  auto it = Locate(key, kind);
  // A detached pair counts as absent, so a second Detach returns false and live_ drops only once.
  if (it == entries_.cend() || it->client != key || it->kind != kind || it->handler == nullptr) {
    return false;
  }
  entries_[static_cast<std::size_t>(it - entries_.cbegin())].handler = nullptr;
  --live_;
  CompactIfSparse();
  return true;
}

void NotifyList::CompactIfSparse() {
  const std::size_t detached = entries_.size() - live_;
  // With 3 live and 3 detached, the places stay. One more detach leaves 2 live and 4 detached, and
  // every detached place is erased. With no live entry, all places go.
  if (detached <= live_ && live_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Registration& r) { return r.handler == nullptr; }),
                 entries_.end());
}

FINotifyHandler NotifyList::Find(void* client, FINotifyType kind) const {
  const auto key = reinterpret_cast<std::uintptr_t>(client);
  auto it = Locate(key, kind);
  if (it == entries_.cend() || it->client != key || it->kind != kind) return nullptr;
  return it->handler;  // null for a detached pair
}

}  // namespace FIHost::detail
