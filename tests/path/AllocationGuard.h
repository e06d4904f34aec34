// For the path tests: a scope in which operator new fails, as when memory has run out. Outside
// such a scope allocation works as usual.
#pragma once

#include <cstddef>

namespace pathtest {

/// While alive, every allocation through operator new fails (std::bad_alloc, or null for the
/// nothrow forms) and is counted.
class NoMemory {
 public:
  NoMemory();
  ~NoMemory();
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;

  /// Allocations attempted since it was made.
  std::size_t Attempts() const;
};

}  // namespace pathtest
