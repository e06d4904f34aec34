// The model lock: held for a few hundred instructions at a time by readers (one read per call)
// and by writers (one edit), so a waiter spins briefly before it gives up its time slice.
// Taking it costs one atomic exchange and giving it back a plain store, where a general mutex
// pays a locked instruction both ways.
#pragma once

#include <atomic>

namespace FIHost::detail {

/// Meets BasicLockable and Lockable (std::lock_guard, std::unique_lock, std::scoped_lock).
class ModelMutex {
 public:
  ModelMutex() = default;
  ModelMutex(const ModelMutex&) = delete;
  ModelMutex& operator=(const ModelMutex&) = delete;

  void lock() noexcept {
    if (!locked_.exchange(true, std::memory_order_acquire)) return;
    LockContended();
  }
  bool try_lock() noexcept {
    return !locked_.load(std::memory_order_relaxed) &&
           !locked_.exchange(true, std::memory_order_acquire);
  }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  // Waits for the holder: spins a while, then yields, then sleeps in short naps, so that a
  // long edit (a large insert, a save) does not keep the waiters' cores busy.
  void LockContended() noexcept;

  std::atomic<bool> locked_{false};
};

}  // namespace FIHost::detail
