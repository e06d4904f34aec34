// A global operator new for this test binary that can be told to fail the n-th allocation, and
// counts the allocations still outstanding, so that tests can prove nothing was leaked.
#pragma once

#include <cstddef>

namespace alloctest {

/// Allocations made through operator new and not yet deleted (all threads).
long LiveAllocations();

/// While alive, the n-th allocation made through the throwing forms of operator new (counting
/// from 1) throws std::bad_alloc, and with andAfter every later one too, as when memory has run
/// out for good. The nothrow forms never fail: their callers answer null in their own ways.
/// Only one may be alive at a time.
class FailAt {
 public:
  explicit FailAt(std::size_t n, bool andAfter = false);
  ~FailAt();
  FailAt(const FailAt&) = delete;
  FailAt& operator=(const FailAt&) = delete;

  /// Whether the n-th allocation was reached (and failed).
  bool Injected() const;
  /// Allocations made since it was made.
  std::size_t Made() const;
};

}  // namespace alloctest
