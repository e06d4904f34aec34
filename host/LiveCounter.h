// Process-wide count of live host objects (nodes, key entries, records, cursors), so tests can
// prove that every reference handed out was given back.
#pragma once

#include <atomic>

namespace FIHost::detail {

/// The number of host objects alive in this process.
extern std::atomic<long> g_liveObjects;

/// Base of every counted host object: construction and destruction keep g_liveObjects.
class LiveCounted {
 protected:
  LiveCounted() noexcept { g_liveObjects.fetch_add(1, std::memory_order_relaxed); }
  LiveCounted(const LiveCounted&) noexcept : LiveCounted() {}
  LiveCounted& operator=(const LiveCounted&) noexcept { return *this; }
  ~LiveCounted() { g_liveObjects.fetch_sub(1, std::memory_order_relaxed); }
};

}  // namespace FIHost::detail
