// Attribute records.
#include "AttributeRecord.h"

#include <new>

#include "AttributeCursor.h"

namespace FIHost::detail {

FI::EntryRecord* AttributeRecord::Create(FI::ObjectPtr<HostNode> node) {
  return new (std::nothrow) AttributeRecord(std::move(node));
}

int AttributeRecord::Release() {
  const int count = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) delete this;
  return count;
}

bool AttributeRecord::CreateCursor(FI::EntryCursor** out) {
  if (out == nullptr) return false;
  *out = new (std::nothrow) AttributeCursor(node_, 0);
  return *out != nullptr;
}

}  // namespace FIHost::detail
