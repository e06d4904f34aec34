// The host solver's handler table: attach, detach and delivery of notifications.
#include "HostSolverListeners.h"

#include <cstdint>

namespace FIHost::detail {

namespace {

// The listener table whose handler this thread is calling, so that a Detach made from inside
// a handler does not wait for itself.
thread_local const HostSolverListeners* tlsDelivering = nullptr;

// Owns the messages of a notification chain: whatever is left in it at the end is destroyed.
struct ChainGuard {
  FI::FIMessageChain chain;
  ~ChainGuard() { chain.DestroyAll(); }
};

}  // namespace

bool HostSolverListeners::KeyLess::operator()(const Key& a, const Key& b) const {
  const auto ua = reinterpret_cast<std::uintptr_t>(a.first);
  const auto ub = reinterpret_cast<std::uintptr_t>(b.first);
  if (ua != ub) return ua < ub;
  return a.second < b.second;
}

void HostSolverListeners::Attach(void* owner, int kind, FI::SolverHandler handler) {
  if (kind < FISolveSuccess || kind > FISolveMessage || handler == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  table_[Key(owner, kind)] = handler;
}

void HostSolverListeners::Detach(void* owner, int kind) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (table_.erase(Key(owner, kind)) == 0) return;
  WaitForCall(lock, owner);
}

void HostSolverListeners::Clear() {
  std::unique_lock<std::mutex> lock(mutex_);
  table_.clear();
  if (tlsDelivering != this) idle_.wait(lock, [this] { return !inCall_; });
}

int HostSolverListeners::Count(int kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& entry : table_) n += entry.first.second == kind ? 1 : 0;
  return n;
}

void HostSolverListeners::WaitForCall(std::unique_lock<std::mutex>& lock, void* owner) {
  if (tlsDelivering == this) return;
  idle_.wait(lock, [this, owner] { return !inCall_ || calling_ != owner; });
}

void HostSolverListeners::Deliver(FISolverNotify kind,
                                  const std::vector<PlannedMessage>& planned) {
  std::vector<std::pair<void*, FI::SolverHandler>> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : table_) {
      if (entry.first.second == kind) targets.emplace_back(entry.first.first, entry.second);
    }
  }
  for (const auto& target : targets) {
    {
      // An owner detached since the copy was taken is skipped: Detach promises no later call.
      std::unique_lock<std::mutex> lock(mutex_);
      idle_.wait(lock, [this] { return !inCall_; });
      auto found = table_.find(Key(target.first, kind));
      if (found == table_.end() || found->second != target.second) continue;
      inCall_ = true;
      calling_ = target.first;
    }
    {
      ChainGuard guard;
      for (const PlannedMessage& plan : planned) {
        FI::FIMessageInfo* message =
            FI::CreateMessage(plan.severity, plan.system, plan.number, plan.text.c_str());
        if (message != nullptr) guard.chain.Add(message);
      }
      const HostSolverListeners* outer = tlsDelivering;
      tlsDelivering = this;
      try {
        target.second(target.first, kind, &guard.chain);
      } catch (...) {
        // A handler that throws must not end the solver's thread; its chain is still cleaned.
      }
      tlsDelivering = outer;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      inCall_ = false;
      calling_ = nullptr;
    }
    idle_.notify_all();
  }
}

}  // namespace FIHost::detail
