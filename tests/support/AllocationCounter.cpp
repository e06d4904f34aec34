// Replaces the global operator new/delete with counting versions over malloc/free that fail
// inside a NoMemory scope.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Every attempt through the replaced operators is counted here, refused ones included, so
// NoMemory::Attempts sees them; relaxed atomics keep the total exact across threads without
// ordering other memory.
std::atomic<std::size_t> g_allocations{0};
std::atomic<bool> g_noMemory{false};

// Counting comes before the failure check so refused attempts still count; a zero-byte request
// becomes one byte so malloc is asked for real storage rather than being allowed to return null,
// which would throw.
void* CountedAllocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_noMemory.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// The nothrow operators reuse the counting path and turn any failure into a null return.
void* CountedAllocateNoThrow(std::size_t size) noexcept {
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

namespace testsupport {
std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

NoMemory::NoMemory() { g_noMemory.store(true); }
NoMemory::~NoMemory() { g_noMemory.store(false); }
}  // namespace testsupport

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
// Every delete form frees with free to match the malloc above, ignoring any size or nothrow
// argument.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
