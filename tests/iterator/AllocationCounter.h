// Counts calls of the global operator new made by this test binary and the libraries it loads.
#pragma once

#include <cstddef>

namespace itertest {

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

}  // namespace itertest
