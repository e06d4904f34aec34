// The notification registrations of one node: (client, kind) -> handler, one per pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XelUtils.h"

namespace FIHost::detail {

/// Kept sorted by (client address, kind) so lookups are logarithmic even on a node that many
/// references watch; runs under the model lock. A detached pair stays in place with no handler
/// (handlers are never null) until such places outnumber the registrations, so that a client
/// that detaches and attaches again, as a reference does each time it finds its node again,
/// moves no other entry: with many clients on one node that would cost each of them a pass
/// over all the others.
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
      if (r.kind == kind && r.handler != nullptr) visit(reinterpret_cast<void*>(r.client));
    }
  }
  bool Empty() const { return live_ == 0; }

 private:
  struct Registration {
    std::uintptr_t client;
    FINotifyType kind;
    FINotifyHandler handler;
  };
  std::vector<Registration>::const_iterator Locate(std::uintptr_t client, FINotifyType kind) const;

  // Drops the places of detached pairs once they outnumber the registrations.
  void CompactIfSparse();

  std::vector<Registration> entries_;
  std::size_t live_ = 0;  // entries with a handler
};

}  // namespace FIHost::detail
