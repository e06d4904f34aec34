// Seeks over a node's attributes.
#include "AttributeCursor.h"

namespace FIHost::detail {

std::size_t AttributeCursor::SizeLocked() const { return node_->AttributesLocked().Size(); }

bool AttributeCursor::SeekName(int origin, const std::string& name) {
  // An origin outside 0 to 2 is refused before the lock is taken, and pos_ stays as it was.
  // kSeekCurrent searches from pos_; every other accepted origin searches from the first
  // attribute.
  if (origin < 0 || origin > 2) return false;
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const std::size_t from = origin == FI::kSeekCurrent ? pos_ : 0;
  const std::size_t found = node_->AttributesLocked().Find(name, from);
  // A name not found lands on kEnd rather than leaving the cursor where it was.
  return Land(found == NodeAttributes::npos ? kEnd : found);
}

bool AttributeCursor::SeekEntry(int origin, const FI::EntryPtr&) {
  if (origin < 0 || origin > 2) return false;
  // An entry seek never finds anything: every accepted origin lands on kEnd.
  return Land(kEnd);
}

FIAttribute& AttributeCursor::GetKeyName(FIAttribute& out) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const NodeAttributes& attributes = node_->AttributesLocked();
  // A position past the last attribute yields a cleared out.
  if (pos_ < attributes.Size()) {
    out = attributes.Name(pos_);
  } else {
    out.Clear();
  }
  return out;
}

FI::EntryPtr& AttributeCursor::GetCurrent(FI::EntryPtr& out) {
  // Attributes have no entries here, so this form always returns an empty pointer.
  out.reset();
  return out;
}

FIAttribute& AttributeCursor::GetCurrent(FIAttribute& out) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const NodeAttributes& attributes = node_->AttributesLocked();
  if (pos_ < attributes.Size()) {
    out = attributes.Value(pos_);
  } else {
    out.Clear();
  }
  return out;
}

}  // namespace FIHost::detail
