// A node's attribute record: makes cursors over the node's (name, value) pairs.
#pragma once

#include "HostNode.h"
#include "LiveCounter.h"
#include "xel/RefCounted.h"

namespace FIHost::detail {

class AttributeRecord final : public FI::RefCounted<AttributeRecord, FI::EntryRecord>,
                              protected LiveCounted {
 public:
  /// A new record with one reference.
  static FI::EntryRecord* Create(FI::ObjectPtr<HostNode> node);

  /// A new cursor on the first attribute (past the end when there is none).
  bool CreateCursor(FI::EntryCursor** out) override;

 private:
  explicit AttributeRecord(FI::ObjectPtr<HostNode> node) : node_(std::move(node)) {}
  ~AttributeRecord() override = default;

  FI::ObjectPtr<HostNode> node_;
};

}  // namespace FIHost::detail
