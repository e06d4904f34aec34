// Registration lists of nodes.
#include "NotifyList.h"

#include <algorithm>

namespace FIHost::detail {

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
  if (it != entries_.cend() && it->client == key && it->kind == kind) return true;
  entries_.insert(it, Registration{key, kind, handler});
  return true;
}

bool NotifyList::Detach(void* client, FINotifyType kind) {
  const auto key = reinterpret_cast<std::uintptr_t>(client);
  auto it = Locate(key, kind);
  if (it == entries_.cend() || it->client != key || it->kind != kind) return false;
  entries_.erase(it);
  return true;
}

FINotifyHandler NotifyList::Find(void* client, FINotifyType kind) const {
  const auto key = reinterpret_cast<std::uintptr_t>(client);
  auto it = Locate(key, kind);
  if (it == entries_.cend() || it->client != key || it->kind != kind) return nullptr;
  return it->handler;
}

}  // namespace FIHost::detail
