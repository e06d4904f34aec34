// Notifications gathered under the model lock and delivered after it is released.
#pragma once

#include <unordered_set>
#include <vector>

#include "HostNode.h"

namespace FIHost::detail {

/// Gather with the model lock held (Add...), release the lock, then Deliver. Each call is made
/// only if its registration still exists at that moment, so a handler may detach itself or
/// others, or drop nodes, while a delivery runs. The gathered nodes stay alive until the
/// object is destroyed, which must happen outside the lock.
class Deliveries {
 public:
  /// Every client registered with node for kind, in the node's order.
  void Add(HostNode* node, FINotifyType kind);
  /// The node, then its parent and every further ancestor.
  void AddWithAncestors(HostNode* node, FINotifyType kind);
  /// As AddWithAncestors, skipping nodes already in seen (and adding the others to it).
  void AddWithAncestors(HostNode* node, FINotifyType kind, std::unordered_set<HostNode*>& seen);
  /// Calls the handlers in gathering order, on this thread, without the model lock.
  void Deliver();

 private:
  struct Item {
    FI::ObjectPtr<HostNode> node;
    void* client;
    FINotifyType kind;
  };
  std::vector<Item> items_;
};

}  // namespace FIHost::detail
