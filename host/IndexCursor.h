// What the host's three cursor kinds share: a counted position (an index) in one sequence of a
// node, moved by origin and offset, ordered by (node, position).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <typeinfo>

#include "CursorPool.h"
#include "HostNode.h"
#include "LiveCounter.h"
#include "xel/RefCounted.h"

namespace FIHost::detail {

/// Interface is FI::EntryCursor or an interface derived from it that Derived implements as well.
/// Derived provides SizeLocked() (the length of its sequence, under the model lock) and the
/// name, entry and value operations. A cursor belongs to one holder at a time (the library
/// copies shared cursors before moving them); only the node's sequence is shared, so every
/// access to it takes the model lock.
template <class Derived, class Interface = FI::EntryCursor>
class IndexCursor : public FI::RefCounted<IndexCursor<Derived, Interface>, Interface>,
                    protected LiveCounted {
 public:
  /// Position meaning "past the end": no entry.
  static constexpr std::size_t kEnd = static_cast<std::size_t>(-1);

  IndexCursor(FI::ObjectPtr<HostNode> node, std::size_t pos) : node_(std::move(node)), pos_(pos) {}

  // Cursors come and go with every level descended: their memory is recycled per thread.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return size == sizeof(Derived) ? CursorPool<sizeof(Derived)>::Take()
                                   : ::operator new(size, std::nothrow);
  }
  static void operator delete(void* memory, std::size_t size) noexcept {
    if (size == sizeof(Derived)) {
      CursorPool<sizeof(Derived)>::Give(memory);
    } else {
      ::operator delete(memory);
    }
  }
  static void operator delete(void* memory, const std::nothrow_t&) noexcept {
    CursorPool<sizeof(Derived)>::Give(memory);
  }

  /// One value per cursor class.
  const std::type_info& GetTypeInfo() const override { return typeid(Derived); }
  /// false: this cursor, one more reference; true: a new cursor at the same position (null when
  /// memory runs out).
  FI::EntryCursor* Clone(bool deep) override {
    if (!deep) {
      this->AddRef();
      return this;
    }
    return new (std::nothrow) Derived(node_, pos_);
  }
  /// Origin kSeekFirst: the first entry, kSeekCurrent: the current one (past the end counts as
  /// one beyond the last), kSeekLast: the last; plus offset. A target outside the sequence fails
  /// and leaves the cursor past the end. An unknown origin fails without moving.
  bool Seek(int origin, int offset) override {
    std::lock_guard<ModelMutex> lock(node_->Mutex());
    const auto size = static_cast<long long>(Self().SizeLocked());
    long long base = 0;
    switch (origin) {
      case FI::kSeekFirst:
        base = 0;
        break;
      case FI::kSeekCurrent:
        base = pos_ < static_cast<std::size_t>(size) ? static_cast<long long>(pos_) : size;
        break;
      case FI::kSeekLast:
        base = size - 1;
        break;
      default: return false;
    }
    const long long target = base + offset;
    if (target < 0 || target >= size) {
      pos_ = kEnd;
      return false;
    }
    pos_ = static_cast<std::size_t>(target);
    return true;
  }
  /// On the first entry.
  bool AtBegin() override {
    std::lock_guard<ModelMutex> lock(node_->Mutex());
    return pos_ == 0 && Self().SizeLocked() > 0;
  }
  /// Past the end (no entry), which includes every position of an empty sequence.
  bool AtEnd() override {
    std::lock_guard<ModelMutex> lock(node_->Mutex());
    return pos_ >= Self().SizeLocked();
  }
  /// 0 for the same position of the same node's sequence (all positions past the end are one).
  /// Otherwise cursors of another class order by class, of another node by the nodes' creation
  /// order, of the same node by position.
  int Compare(FI::EntryCursor* other) override {
    if (other == this) return 0;
    if (other == nullptr) return 1;
    const std::type_info& theirs = other->GetTypeInfo();
    if (typeid(Derived) != theirs) return typeid(Derived).before(theirs) ? -1 : 1;
    const auto* that = static_cast<const IndexCursor*>(static_cast<Derived*>(other));
    if (that->node_ != node_) return node_->Order() < that->node_->Order() ? -1 : 1;
    std::size_t mine = 0;
    std::size_t yours = 0;
    {
      std::lock_guard<ModelMutex> lock(node_->Mutex());
      const std::size_t size = Self().SizeLocked();
      mine = pos_ < size ? pos_ : size;
      yours = that->pos_ < size ? that->pos_ : size;
    }
    return mine < yours ? -1 : mine > yours ? 1 : 0;
  }

 protected:
  ~IndexCursor() override = default;

  /// Stands on p, or past the end when p is kEnd; reports whether there is an entry.
  bool Land(std::size_t p) {
    pos_ = p;
    return p != kEnd;
  }
  Derived& Self() { return static_cast<Derived&>(*this); }

  FI::ObjectPtr<HostNode> node_;
  std::size_t pos_;
};

}  // namespace FIHost::detail
