// A node's attribute record: makes cursors over the node's (name, value) pairs.
#pragma once

#include <atomic>

#include "HostNode.h"
#include "LiveCounter.h"

namespace FIHost::detail {

class AttributeRecord final : public FI::EntryRecord, protected LiveCounted {
 public:
  /// A new record with one reference.
  static FI::EntryRecord* Create(FI::ObjectPtr<HostNode> node);

  int AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  int Release() override;
  /// A new cursor on the first attribute (past the end when there is none).
  bool CreateCursor(FI::EntryCursor** out) override;

 private:
  explicit AttributeRecord(FI::ObjectPtr<HostNode> node) : node_(std::move(node)) {}
  ~AttributeRecord() override = default;

  std::atomic<int> refs_{1};
  FI::ObjectPtr<HostNode> node_;
};

}  // namespace FIHost::detail
