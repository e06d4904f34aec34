// Seeks over a node's attributes.
#include "AttributeCursor.h"

namespace FIHost::detail {

std::size_t AttributeCursor::SizeLocked() const { return node_->AttributesLocked().size(); }

bool AttributeCursor::SeekName(int origin, const std::string& name) {
  if (origin < 0 || origin > 2) return false;
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const std::vector<NodeAttribute>& attributes = node_->AttributesLocked();
  const std::size_t from = origin == FI::kSeekCurrent ? pos_ : 0;
  for (std::size_t i = from; i < attributes.size(); ++i) {
    if (attributes[i].name == name) return Land(i);
  }
  return Land(kEnd);
}

bool AttributeCursor::SeekEntry(int origin, const FI::EntryPtr&) {
  if (origin < 0 || origin > 2) return false;
  return Land(kEnd);
}

FIAttribute& AttributeCursor::GetKeyName(FIAttribute& out) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const std::vector<NodeAttribute>& attributes = node_->AttributesLocked();
  if (pos_ < attributes.size()) {
    out = attributes[pos_].name;
  } else {
    out.Clear();
  }
  return out;
}

FI::EntryPtr& AttributeCursor::GetCurrent(FI::EntryPtr& out) {
  out.reset();
  return out;
}

FIAttribute& AttributeCursor::GetCurrent(FIAttribute& out) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const std::vector<NodeAttribute>& attributes = node_->AttributesLocked();
  if (pos_ < attributes.size()) {
    out = attributes[pos_].value;
  } else {
    out.Clear();
  }
  return out;
}

}  // namespace FIHost::detail
