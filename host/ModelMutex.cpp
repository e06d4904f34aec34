// Waiting for a held model lock.
#include "ModelMutex.h"

#include <chrono>
#include <thread>

namespace FIHost::detail {
namespace {

constexpr int kSpins = 128;   // about a microsecond: most holds end within it
constexpr int kYields = 64;   // then let other threads (maybe the holder) run
constexpr auto kNap = std::chrono::microseconds(50);

inline void Pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

void ModelMutex::LockContended() noexcept {
  for (int round = 0;; ++round) {
    // Read until it looks free, so that waiting does not keep taking the line away from the
    // holder; only then try the exchange.
    if (!locked_.load(std::memory_order_relaxed) &&
        !locked_.exchange(true, std::memory_order_acquire)) {
      return;
    }
    if (round < kSpins) {
      Pause();
    } else if (round < kSpins + kYields) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(kNap);
    }
  }
}

}  // namespace FIHost::detail
