// The host solver's table of attached handlers, and delivery of notifications to them.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "SolverDocument.h"
#include "XelUtils.h"

namespace FIHost::detail {

/// Keeps (owner, kind) -> handler for kinds 0-2 and calls the handlers of a kind. Safe to use
/// from several threads: handlers are called without the lock held, on a copy of the table.
class HostSolverListeners {
 public:
  /// Stores or replaces the handler for (owner, kind). Other kinds and null handlers are
  /// ignored.
  void Attach(void* owner, int kind, FI::SolverHandler handler);
  /// Removes (owner, kind). Once it returns, that handler is no longer being called for the
  /// owner and will not be again, unless Detach runs inside such a call (then the call in
  /// progress finishes normally).
  void Detach(void* owner, int kind);
  /// Removes every entry (and waits for a call in progress like Detach).
  void Clear();
  /// Calls every handler attached for kind, in ascending order of owner address, each with a
  /// chain of its own holding fresh messages made as planned. The messages left in a chain
  /// when its handler returns belong to the host and are destroyed here.
  void Deliver(FISolverNotify kind, const std::vector<PlannedMessage>& planned);
  /// Number of entries attached for kind.
  int Count(int kind) const;

 private:
  using Key = std::pair<void*, int>;
  // Orders owners by address taken as an unsigned number.
  struct KeyLess {
    bool operator()(const Key& a, const Key& b) const;
  };
  // Waits until no handler call for owner is running on another thread.
  void WaitForCall(std::unique_lock<std::mutex>& lock, void* owner);

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<Key, FI::SolverHandler, KeyLess> table_;
  void* calling_ = nullptr;  // the owner whose handler is being called, if any
  bool inCall_ = false;
};

}  // namespace FIHost::detail
