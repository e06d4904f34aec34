// Common base of the host's model entries (nodes and key entries): the intrusive count, the
// creation order that Compare uses, and destruction that never recurses through a subtree.
#pragma once

#include <atomic>
#include <cstdint>

#include "LiveCounter.h"
#include "XelUtils.h"

namespace FIHost::detail {

class HostEntry : public FI::Entry, protected LiveCounted {
 public:
  /// Returns the new count.
  int AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  /// Returns the new count; the entry is destroyed when it reaches 0.
  int Release() override;
  /// Creation order: 0 for the same entry, otherwise the older entry first. Entries of another
  /// host are ordered by address.
  int Compare(const FI::EntryPtr& other) override;

  /// Unique, ascending with creation.
  std::uint64_t Order() const { return order_; }

 protected:
  HostEntry();
  ~HostEntry() override;
  HostEntry(const HostEntry&) = delete;
  HostEntry& operator=(const HostEntry&) = delete;

  /// Spare bits for the derived class (kept here so the object packs tightly); guarded as the
  /// derived class says.
  std::uint32_t bits_ = 0;

 private:
  std::atomic<int> refs_{1};
  std::uint64_t order_;
};

}  // namespace FIHost::detail
