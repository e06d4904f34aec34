// FICollectionBase: lifetime, the operations on the selection list, bulk reads and writes, and the
// notification walk.
#include "collection/FICollectionBase.h"

#include <algorithm>
#include <new>

#include "collection/CollectionHolders.h"
#include "collection/FICollectionElement.h"
#include "collection/FICollectionIteratorBase.h"
#include "foundation/EntryPoint.h"
#include "iterator/FIIteratorBase.h"

using fi::core::CollectionIteratorHolder;
using fi::core::FICollectionBase;
using fi::core::FICollectionElement;
using fi::core::FICollectionIteratorBase;
using fi::core::FIIteratorBase;

FICollectionBase::FICollectionBase() = default;

// Destruction goes through DropContent, so every registered iterator is moved to the end before
// the tree its position points into is deleted.
FICollectionBase::~FICollectionBase() { DropContent(); }

// The last Release arrives here. Deleting through the concrete type reaches the private
// destructor, which the interface's non-virtual destructor would not.
void FICollectionBase::DestroyLast(FICollectionBase* collection) { delete collection; }

FICollectionIterator* FICollectionBase::CreateIterator() {
  // The new iterator registers itself with this collection and takes a reference on it, so it may
  // outlive the caller's own reference.
  return fi::core::OrFailure(nullptr, [this] { return new FICollectionIteratorBase(*this); });
}

void FICollectionBase::Refresh() {
  // The root is skipped (skipSelf true) while recurse re-resolves every element below it. The
  // stale flag is cleared first, so a request made during the relocation does not start another
  // refresh.
  stale_ = false;
  if (root_ != nullptr) root_->Relocate(true, true);
}

// All inputs are ignored and c is handed back unchanged.
FIAttribute& FICollectionBase::Reserved(const FIAttribute&, const FIAttribute&, FIAttribute& c) {
  return c;
}

void FICollectionBase::GetValues(const FIAttribute& name, FIAttribute* out) {
  // out must have room for GetCount() entries, one per selected element in list order. Each slot
  // is cleared first, so an element whose node is not resolved leaves an empty value.
  if (out == nullptr) return;
  CollectionIteratorHolder it(CreateIterator());
  if (!it) return;
  for (int i = 0; !it->AtEnd(); ++i) {
    out[i].Clear();
    it->GetAttribute(name, out[i]);
    it->Next();
  }
}

// values must hold GetCount() entries in list order. Only elements whose current value differs get
// a request: with current {1,5,3} and values {1,2,3}, only the second element is asked. result
// keeps the last non-null message, so a later message overwrites an earlier one.
FIAttribute& FICollectionBase::SetValues(const FIAttribute& name, const FIAttribute* values,
                                         const FIAttribute& options, FIAttribute& result) {
  result.Clear();
  if (values == nullptr) return result;
  CollectionIteratorHolder it(CreateIterator());
  if (!it) return result;
  for (int i = 0; !it->AtEnd(); ++i) {
    FIAttribute message;
    FIAttribute current;
    it->GetAttribute(name, current);
    if (current.compare(values[i]) != 0) {
      it->NodeRequestA(name, values[i], options, message);
      if (!message.IsNull()) result = message;
    }
    it->Next();
  }
  return result;
}

namespace {

// The elements of the first-child chain below root, asked in turn until request answers true.
// An element whose node was not found is passed over. The table is asked for and dropped at once
// at every node asked, as the host expects before a registration.
template <class Request>
bool WalkFirstChildChain(FICollectionElement* root, Request&& request) {
  if (root == nullptr) return false;
  // Only the first child at each level is visited, not the whole tree. For root -> A (children B,
  // C) -> B -> D, the walk asks A, then B, then D. First means first in ChildOrder.
  for (FICollectionElement* e = root->children.empty() ? nullptr : *root->children.begin();
       e != nullptr; e = e->children.empty() ? nullptr : *e->children.begin()) {
    const FI::EntryPtr node = e->node;
    if (!node) continue;
    {
      FI::ObjectPtr<FI::EntryTable> table;
      node->GetTable(table.Receive());
    }
    if (request(*node)) return true;
  }
  return false;
}

}  // namespace

// The walk stops at the first node that accepts. The result is false when there is no root, or
// when no node in the chain accepts.
bool FICollectionBase::AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) {
  return WalkFirstChildChain(root_, [&](FI::Entry& node) {
    return node.AttachNotify(client, kind, handler);
  });
}

bool FICollectionBase::DettachNotify(void* client, FINotifyType kind) {
  return WalkFirstChildChain(root_,
                             [&](FI::Entry& node) { return node.DettachNotify(client, kind); });
}

int FICollectionBase::IndexOf(FIIterator* position) {
  const auto* base = dynamic_cast<const FIIteratorBase*>(position);
  if (base == nullptr) return -1;
  const FICollectionElement* e = Find(*base);
  if (e == nullptr) return -1;
  int index = 0;
  // The position is counted by following prev links, so an element with two predecessors gives 2.
  // The result is -1 when position is not an FIIteratorBase or its element is not selected.
  for (const FICollectionElement* p = e->prev; p != nullptr; p = p->prev) ++index;
  return index;
}

void FICollectionBase::Clear() { DropContent(); }

bool FICollectionBase::Remove(FIIterator* position) {
  const auto* base = dynamic_cast<const FIIteratorBase*>(position);
  if (base == nullptr) return false;
  FICollectionElement* e = Find(*base);
  if (e == nullptr) return false;
  RemoveSelected(e);
  return true;
}

bool FICollectionBase::RemoveAt(int index) {
  // The index is 0-based against list_.count. The null check also stops the walk if the links run
  // out before the count.
  if (index < 0 || index >= list_.count) return false;
  FICollectionElement* e = list_.first;
  for (int i = 0; i < index && e != nullptr; ++i) e = e->next;
  if (e == nullptr) return false;
  RemoveSelected(e);
  return true;
}

FIIterator* FICollectionBase::CreateRootIterator() {
  if (root_ == nullptr) return nullptr;
  // GetNode resolves the root again first if its node is empty. The reference is then moved into
  // the new iterator.
  FI::EntryPtr node = root_->GetNode();
  return fi::core::OrFailure(nullptr, [&] { return new FIIteratorBase(std::move(node), true); });
}

void FICollectionBase::Register(FICollectionIteratorBase* iterator) {
  iterators_.push_back(iterator);
}

// Only the first match is removed. An iterator that was never registered is ignored.
void FICollectionBase::Unregister(FICollectionIteratorBase* iterator) {
  auto it = std::find(iterators_.begin(), iterators_.end(), iterator);
  if (it != iterators_.end()) iterators_.erase(it);
}

void FICollectionBase::ForgetPositions(const FICollectionElement* element) {
  for (FICollectionIteratorBase* iterator : iterators_) {
    // A null element forgets every iterator, which is what DropContent relies on.
    if (element == nullptr || iterator->Current() == element) iterator->Forget();
  }
}

void FICollectionBase::DropContent() {
  ForgetPositions(nullptr);
  list_.Reset();
  FICollectionElement* old = root_;
  // root_ is cleared before the delete, so the collection never points at a tree that is being
  // destroyed.
  root_ = nullptr;
  delete old;
}

void FICollectionBase::Adopt(FICollectionElement* root, const fi::core::SelectionList& list) {
  // The old content goes first. After that, list must link elements of root's tree only.
  DropContent();
  root_ = root;
  list_ = list;
}
