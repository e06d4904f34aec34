// Recycled memory for cursors: every descent makes a cursor and every step back up frees one, so
// each thread keeps a few freed blocks per cursor size for the next descent.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace FIHost::detail {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FIHOST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(FIHOST_SANITIZED)
#define FIHOST_CURSOR_POOL 0  // the sanitizers should see every cursor's own allocation
#else
#define FIHOST_CURSOR_POOL 1
#endif

// Thread-local data read on every descent: at a fixed offset from the thread pointer rather than
// through a lookup call (a few bytes of the static TLS that a loaded library may take).
#if defined(__GNUC__)
#define FIHOST_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define FIHOST_FAST_TLS
#endif

/// Blocks of Size bytes. Take and Give never throw; Take returns null when memory runs out.
template <std::size_t Size>
class CursorPool {
 public:
  static void* Take() noexcept {
#if FIHOST_CURSOR_POOL
    if (!gone_) {
      Cache& cache = Local();
      if (cache.head != nullptr) {
        Block* block = cache.head;
        cache.head = block->next;
        --cache.count;
        return block;
      }
    }
#endif
    return ::operator new(Size, std::nothrow);
  }

  static void Give(void* memory) noexcept {
    if (memory == nullptr) return;
#if FIHOST_CURSOR_POOL
    if (!gone_) {
      Cache& cache = Local();
      if (cache.count < kKept) {
        auto* block = static_cast<Block*>(memory);
        block->next = cache.head;
        cache.head = block;
        ++cache.count;
        return;
      }
    }
#endif
    ::operator delete(memory);
  }

 private:
  static_assert(Size >= sizeof(void*), "a block must hold the free-list link");
  static constexpr std::size_t kKept = 1024;  // enough for a walk a thousand levels deep

  struct Block {
    Block* next;
  };
  struct Cache {
    Block* head = nullptr;
    std::size_t count = 0;
    ~Cache() {
      gone_ = true;  // cursors freed later in this thread's exit go straight back to the heap
      while (head != nullptr) ::operator delete(std::exchange(head, head->next));
    }
  };
  static Cache& Local() noexcept {
    FIHOST_FAST_TLS thread_local Cache cache;
    return cache;
  }
  FIHOST_FAST_TLS static inline thread_local bool gone_ = false;
};

}  // namespace FIHost::detail
