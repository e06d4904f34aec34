// Gathering and delivering node notifications.
#include "Deliveries.h"

namespace FIHost::detail {

void Deliveries::Add(HostNode* node, FINotifyType kind) {
  const NodeExtras* extras = node->ExtrasLocked();
  // A node without extras has no registrations to gather.
  if (extras == nullptr) return;
  extras->registrations.ForEachClient(kind, [&](void* client) {
    // The retained node keeps the item valid after the lock is released.
    items_.push_back(Item{FI::ObjectPtr<HostNode>::Retain(node), client, kind});
  });
}

void Deliveries::AddWithAncestors(HostNode* node, FINotifyType kind) {
  // Walks ParentLocked up to the root, so it needs the model lock.
  for (; node != nullptr; node = node->ParentLocked()) Add(node, kind);
}

void Deliveries::AddWithAncestors(HostNode* node, FINotifyType kind,
                                  std::unordered_set<HostNode*>& seen) {
  for (; node != nullptr; node = node->ParentLocked()) {
    // seen keeps shared ancestors of several changed nodes from being notified twice.
    if (seen.insert(node).second) Add(node, kind);
  }
}

void Deliveries::Deliver() {
  for (const Item& item : items_) {
    FINotifyHandler handler = nullptr;
    {
      std::lock_guard<ModelMutex> lock(item.node->Mutex());
      const NodeExtras* extras = item.node->ExtrasLocked();
      if (extras != nullptr) handler = extras->registrations.Find(item.client, item.kind);
    }
    // The handler was looked up again under the lock; it runs after the lock is released.
    if (handler != nullptr) handler(item.client, item.kind);
  }
}

}  // namespace FIHost::detail
