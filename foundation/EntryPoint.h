// EntryPoint: where running out of memory becomes an interface's failure answer.
//
// Inside the library, running out of memory throws std::bad_alloc, and code that changes state
// gives it back on the way out (scope guards, strong-guarantee steps). Only the functions and
// virtual methods that clients call turn the exception into the answer their interface gives
// for a failure, by running their work through one of these.
#pragma once

#include <new>
#include <utility>

namespace fi::core {

/// Answers what body returns, or what onOutOfMemory returns when body runs out of memory.
template <class Body, class OnOutOfMemory>
auto OrHandled(Body&& body, OnOutOfMemory&& onOutOfMemory) -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return std::forward<OnOutOfMemory>(onOutOfMemory)();
  }
}

/// Answers what body returns, or failure when body runs out of memory.
template <class Failure, class Body>
auto OrFailure(Failure failure, Body&& body) -> decltype(body()) {
  return OrHandled(std::forward<Body>(body), [&failure]() -> decltype(body()) { return failure; });
}

/// Runs body; running out of memory inside it leaves it undone (for entry points with no answer).
template <class Body>
void OrNothing(Body&& body) {
  OrHandled(std::forward<Body>(body), [] {});
}

}  // namespace fi::core
