// Attribute records.
#include "AttributeRecord.h"

#include <new>

#include "AttributeCursor.h"

namespace FIHost::detail {

FI::EntryRecord* AttributeRecord::Create(FI::ObjectPtr<HostNode> node) {
  return new (std::nothrow) AttributeRecord(std::move(node));
}

bool AttributeRecord::CreateCursor(FI::EntryCursor** out) {
  if (out == nullptr) return false;
  *out = new (std::nothrow) AttributeCursor(node_, 0);
  // False when out is null or when the allocation fails, leaving *out null; a new cursor starts at
  // position 0.
  return *out != nullptr;
}

}  // namespace FIHost::detail
