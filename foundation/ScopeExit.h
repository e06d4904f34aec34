// ScopeExit: runs an action when a scope is left, however it is left.
#pragma once

#include <utility>

namespace fi::core {

/// Runs action once when destroyed (leaving the scope normally or by an exception), unless
/// Dismiss was called. The action must not throw.
template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() {
    if (armed_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  /// The action will not run.
  void Dismiss() noexcept { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace fi::core
