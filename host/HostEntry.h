// Common base of the host's model entries (nodes and key entries): the intrusive count, the
// creation order that Compare uses, and destruction that never recurses through a subtree.
#pragma once

#include <cstdint>

#include "LiveCounter.h"
#include "XelUtils.h"
#include "xel/RefCounted.h"

namespace FIHost::detail {

/// AddRef and Release come from FI::RefCounted; the last Release destroys the entry (and what
/// it alone held) without recursion.
class HostEntry : public FI::RefCounted<HostEntry, FI::Entry>, protected LiveCounted {
 public:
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
  friend class FI::RefCounted<HostEntry, FI::Entry>;
  // The last reference has gone.
  static void DestroyLast(HostEntry* entry);

  std::uint64_t order_;
};

}  // namespace FIHost::detail
