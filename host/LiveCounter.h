// Process-wide count of live host objects (nodes, key entries, records, cursors), so tests can
// prove that every reference handed out was given back. Each thread keeps its own share, written
// without a locked instruction: a descent makes and frees a cursor per level, and a shared
// counter would add two atomic operations to every one.
#pragma once

namespace FIHost::detail {

/// Adds delta to the calling thread's share of the count.
void CountLive(long delta) noexcept;

/// Base of every counted host object: construction and destruction keep the count.
class LiveCounted {
 protected:
  LiveCounted() noexcept { CountLive(1); }
  LiveCounted(const LiveCounted&) noexcept : LiveCounted() {}
  LiveCounted& operator=(const LiveCounted&) noexcept { return *this; }
  ~LiveCounted() { CountLive(-1); }
};

}  // namespace FIHost::detail
