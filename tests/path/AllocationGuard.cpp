// Replaces the global operator new/delete of the path tests with versions over malloc/free that
// fail inside a NoMemory scope.
#include "path/AllocationGuard.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Set by the NoMemory constructor and cleared by its destructor; atomic because allocations from
// any thread read it.
std::atomic<bool> g_noMemory{false};
std::atomic<std::size_t> g_attempts{0};

// Inside a NoMemory scope each call is counted and fails without reaching malloc. A zero size is
// raised to 1 so that malloc(0) returning null cannot be mistaken for an out-of-memory failure.
void* Allocate(std::size_t size) noexcept {
  if (g_noMemory.load(std::memory_order_relaxed)) {
    g_attempts.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

// The throwing forms of operator new turn a null result into std::bad_alloc.
void* AllocateOrThrow(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace pathtest {

// The count is reset before failing is switched on, so Attempts() counts only allocations made
// within this scope.
NoMemory::NoMemory() {
  g_attempts.store(0);
  g_noMemory.store(true);
}

NoMemory::~NoMemory() { g_noMemory.store(false); }

std::size_t NoMemory::Attempts() const { return g_attempts.load(); }

}  // namespace pathtest

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every operator new above allocates with malloc, so each delete form releases with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
