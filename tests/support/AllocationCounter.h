// Counts calls of the global operator new made by a test binary and the libraries it loads. The
// counting operators live in AllocationCounter.cpp, which a binary links at most once and never
// beside another replacement of operator new.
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

}  // namespace testsupport
