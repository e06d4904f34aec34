// The notification registrations of one node: (client, kind) -> handler, one per pair.
#pragma once

#include <cstdint>
#include <vector>

#include "XelUtils.h"

namespace FIHost::detail {

/// Kept sorted by (client address, kind) so lookups are logarithmic even on a node that many
/// references watch; runs under the model lock.
class NotifyList {
 public:
  /// Adds a registration; a pair already present keeps its first handler. Always true.
  bool Attach(void* client, FINotifyType kind, FINotifyHandler handler);
  /// False when the pair is not registered.
  bool Detach(void* client, FINotifyType kind);
  /// The handler of a pair, or null.
  FINotifyHandler Find(void* client, FINotifyType kind) const;
  /// Calls visit with each client registered for a kind, in ascending address order.
  template <class Visit>
  void ForEachClient(FINotifyType kind, Visit visit) const {
    for (const Registration& r : entries_) {
      if (r.kind == kind) visit(reinterpret_cast<void*>(r.client));
    }
  }
  bool Empty() const { return entries_.empty(); }

 private:
  struct Registration {
    std::uintptr_t client;
    FINotifyType kind;
    FINotifyHandler handler;
  };
  std::vector<Registration>::const_iterator Locate(std::uintptr_t client, FINotifyType kind) const;

  std::vector<Registration> entries_;
};

}  // namespace FIHost::detail
