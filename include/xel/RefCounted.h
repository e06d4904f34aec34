// FI::RefCounted: the one implementation of AddRef and Release behind the counted interfaces
// (host entries, records and cursors, collections) and the library's own counted objects.
#pragma once

#include <atomic>
#include <type_traits>

namespace FI {

/// A count shared between threads (the host's objects).
class AtomicCount {
 public:
  explicit AtomicCount(int initial) noexcept : count_(initial) {}
  int Add() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  int Drop() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<int> count_;
};

/// A count used by one thread at a time (the library's objects).
class PlainCount {
 public:
  explicit PlainCount(int initial) noexcept : count_(initial) {}
  int Add() noexcept { return ++count_; }
  int Drop() noexcept { return --count_; }

 private:
  int count_;
};

/// Nothing to implement: a counted object that is not reached through an interface.
struct NoInterface {};

/// Implements Interface's AddRef and Release for Derived. AddRef returns the new count; Release
/// returns the count left and, when it is 0, destroys the object through
/// Derived::DestroyLast(Derived*), which is `delete` through the interface's virtual destructor
/// unless Derived declares its own (it must, for NoInterface).
template <class Derived, class Interface = NoInterface, class Count = AtomicCount>
class RefCounted : public Interface {
 public:
  int AddRef() { return count_.Add(); }
  int Release() {
    const int left = count_.Drop();
    if (left == 0) Derived::DestroyLast(static_cast<Derived*>(this));
    return left;
  }

 protected:
  /// initial: 1 when the maker holds the first reference, 0 when the first holder's AddRef
  /// takes it.
  explicit RefCounted(int initial = 1) noexcept : count_(initial) {}
  ~RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  static void DestroyLast(RefCounted* self) {
    static_assert(std::has_virtual_destructor<Interface>::value,
                  "without a virtual destructor in the interface, declare Derived::DestroyLast");
    delete self;
  }

 private:
  Count count_;
};

}  // namespace FI
