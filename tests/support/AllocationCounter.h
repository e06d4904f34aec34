// Counts calls of the global operator new made by a test binary and the libraries it loads, and
// can make them fail as when memory has run out. The operators live in AllocationCounter.cpp,
// which a binary links at most once and never beside another replacement of operator new.
#pragma once

#include <cstddef>

namespace testsupport {

/// Allocations made through operator new since the program started (all threads).
std::size_t AllocationCount();

/// Allocations made while it is alive.
class AllocationWatch {
 public:
  AllocationWatch() : start_(AllocationCount()) {}
  std::size_t Made() const { return AllocationCount() - start_; }

 private:
  std::size_t start_;
};

/// While alive, every allocation through operator new fails (std::bad_alloc, or null for the
/// nothrow forms); the attempts are still counted. Outside it allocation works as usual.
class NoMemory {
 public:
  NoMemory();
  ~NoMemory();
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;

  /// Allocations attempted since it was made.
  std::size_t Attempts() const { return watch_.Made(); }

 private:
  AllocationWatch watch_;
};

}  // namespace testsupport
