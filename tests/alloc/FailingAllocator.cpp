// Replaces the global operator new/delete with versions over malloc/free that count what is
// outstanding and fail one chosen allocation on request.
#include "alloc/FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_live{0};
std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_made{0};    // allocations since arming
std::atomic<std::size_t> g_failAt{0};  // the allocation to fail, from 1
std::atomic<bool> g_injected{false};
std::atomic<bool> g_andAfter{false};  // every allocation after the n-th fails too

// Null when this allocation is the one to fail. Only the throwing forms fail: a nothrow
// allocation's caller answers null in its own way (the in-memory host's cursors, for one, as
// "no cursor", which the host interface does not tell from absence).
void* Allocate(std::size_t size, bool mayFail) noexcept {
  if (mayFail && g_armed.load(std::memory_order_relaxed)) {
    const std::size_t n = g_made.fetch_add(1, std::memory_order_relaxed) + 1;
    const std::size_t failAt = g_failAt.load(std::memory_order_relaxed);
    if (n == failAt || (n > failAt && g_andAfter.load(std::memory_order_relaxed))) {
      g_injected.store(true, std::memory_order_relaxed);
      return nullptr;
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) g_live.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size, true);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace alloctest {

long LiveAllocations() { return g_live.load(std::memory_order_relaxed); }

FailAt::FailAt(std::size_t n, bool andAfter) {
  g_made.store(0);
  g_andAfter.store(andAfter);
  g_injected.store(false);
  g_failAt.store(n);
  g_armed.store(true);
}

FailAt::~FailAt() { g_armed.store(false); }

bool FailAt::Injected() const { return g_injected.load(); }

std::size_t FailAt::Made() const { return g_made.load(); }

}  // namespace alloctest

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, false);
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
