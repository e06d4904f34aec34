// Seeks over a node's children.
#include "ChildCursor.h"

namespace FIHost::detail {

bool ChildCursor::SeekName(int origin, const std::string& name) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const ChildList* children = node_->ChildrenLocked();
  std::size_t found = ChildList::npos;
  switch (origin) {
    case FI::kSeekFirst:
      if (children != nullptr) found = children->FindFirst(name, 0);
      break;
    case FI::kSeekCurrent:
      // Past the end there is nothing at or after the current position, so the search is skipped
      // and the seek lands past the end.
      if (children != nullptr && pos_ < children->Size()) found = children->FindFirst(name, pos_);
      break;
    case FI::kSeekLast:
      if (children != nullptr) found = children->FindLast(name);
      break;
    // An unknown origin fails without calling Land, so the cursor keeps its position.
    default:
      return false;
  }
  // A miss (npos) is turned into kEnd, which puts the cursor past the end.
  return Land(found == ChildList::npos ? kEnd : found);
}

bool ChildCursor::SeekEntry(int origin, const FI::EntryPtr& entry) {
  HostNode* wanted = HostNode::From(entry.get());
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const ChildList* children = node_->ChildrenLocked();
  // A node of another model cannot be a child here (and its name is under another lock).
  if (wanted != nullptr && wanted->Core() != node_->Core()) wanted = nullptr;
  std::size_t found = ChildList::npos;
  switch (origin) {
    case FI::kSeekFirst:
      // A null wanted, from an entry of another model or one that From maps to null, makes
      // FindNode return npos, so the seek lands past the end.
      if (children != nullptr) found = children->FindNode(wanted, 0);
      break;
    case FI::kSeekCurrent:
      if (children != nullptr && pos_ < children->Size()) found = children->FindNode(wanted, pos_);
      break;
    case FI::kSeekLast:
      if (children != nullptr) found = children->LastOf(wanted);
      break;
    default:
      return false;
  }
  return Land(found == ChildList::npos ? kEnd : found);
}

bool ChildCursor::SeekNamesake(const std::string& name, int n) {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const ChildList* children = node_->ChildrenLocked();
  std::size_t found = ChildList::npos;
  // A negative n misses. Example: with children a, b, a, a, n = 2 for "a" picks the third entry of
  // the block, position 3.
  if (children != nullptr && n >= 0) found = children->FindNth(name, static_cast<std::size_t>(n));
  return Land(found == ChildList::npos ? kEnd : found);
}

int ChildCursor::NamesakesBefore() {
  std::lock_guard<ModelMutex> lock(node_->Mutex());
  const ChildList* children = node_->ChildrenLocked();
  // Returns -1 past the end; for children a, b, a with the cursor on position 2 it returns 1.
  if (children == nullptr || pos_ >= children->Size()) return -1;
  return static_cast<int>(children->OrdinalOf(pos_));
}

int ChildCursor::Compare(FI::EntryCursor* other) {
  // Comparing typeid avoids a dynamic_cast; the cursor itself and other kinds of cursor go
  // straight to IndexCursor::Compare.
  if (other != nullptr && other != this && other->GetTypeInfo() == typeid(ChildCursor)) {
    const auto* that = static_cast<const ChildCursor*>(other);
    // Links stay within one model: cursors over another model's nodes never share an entry.
    if (that->node_->Core() == node_->Core()) {
      std::lock_guard<ModelMutex> lock(node_->Mutex());
      const HostNode* mine = EntryLocked();
      // Two cursors past the end have no entry and are not equal here.
      if (mine != nullptr && mine == that->EntryLocked()) return 0;
    }
  }
  return IndexCursor::Compare(other);
}

const HostNode* ChildCursor::EntryLocked() const {
  const ChildList* children = node_->ChildrenLocked();
  return children != nullptr && pos_ < children->Size() ? children->At(pos_) : nullptr;
}

FIAttribute& ChildCursor::GetKeyName(FIAttribute& out) {
  out.Clear();
  return out;
}

FI::EntryPtr& ChildCursor::GetCurrent(FI::EntryPtr& out) {
  FI::EntryPtr found;
  {
    std::lock_guard<ModelMutex> lock(node_->Mutex());
    const ChildList* children = node_->ChildrenLocked();
    if (children != nullptr && pos_ < children->Size()) {
      // Retained under the lock so the child stays alive after the lock is released.
      found = FI::EntryPtr::Retain(children->At(pos_));
    }
  }
  out = std::move(found);  // whatever out held is dropped outside the lock
  return out;
}

FIAttribute& ChildCursor::GetCurrent(FIAttribute& out) {
  out.Clear();
  return out;
}

}  // namespace FIHost::detail
