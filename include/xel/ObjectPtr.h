// FI::ObjectPtr: the counted pointer that holds host objects and the library's counted objects.
#pragma once

#include <utility>

namespace FI {

/// Counted pointer over any host object with AddRef/Release. Copy retains, move steals.
template <class T>
class ObjectPtr {
 public:
  ObjectPtr() noexcept = default;
  /// Takes over a reference the caller already owns (+1 in).
  static ObjectPtr Adopt(T* p) noexcept { ObjectPtr r; r.p_ = p; return r; }
  /// Adds a reference to a borrowed pointer.
  static ObjectPtr Retain(T* p) { if (p) p->AddRef(); return Adopt(p); }

  ObjectPtr(const ObjectPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  ObjectPtr(ObjectPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ObjectPtr& operator=(const ObjectPtr& o) { ObjectPtr(o).swap(*this); return *this; }
  ObjectPtr& operator=(ObjectPtr&& o) noexcept { ObjectPtr(std::move(o)).swap(*this); return *this; }
  ~ObjectPtr() { if (p_) p_->Release(); }

  void swap(ObjectPtr& o) noexcept { std::swap(p_, o.p_); }
  void reset() { ObjectPtr().swap(*this); }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  /// Gives up the reference without releasing it (+1 out).
  [[nodiscard]] T* Detach() noexcept { return std::exchange(p_, nullptr); }
  /// Address to receive a +1 out-parameter; drops what was held first.
  T** Receive() { reset(); return &p_; }

  friend bool operator==(const ObjectPtr& a, const ObjectPtr& b) { return a.p_ == b.p_; }
  friend bool operator!=(const ObjectPtr& a, const ObjectPtr& b) { return a.p_ != b.p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace FI
