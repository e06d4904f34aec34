// FICollectionIteratorBase: moves over the selection list, the node requests with the collection
// as display, and insertion of positions and collections.
#include "collection/FICollectionIteratorBase.h"

#include <memory>
#include <new>
#include <vector>

#include "collection/FICollectionBase.h"
#include "collection/FICollectionElement.h"
#include "foundation/DisplayBinding.h"
#include "foundation/EntryPoint.h"
#include "foundation/ScopeExit.h"
#include "iterator/FIIteratorBase.h"

namespace {

// NodeRequestA answers with the first text when the iterator stands on no element or on an
// unresolved one. The other node requests, except B and C, answer with the second.
constexpr const char* kNoElementExists = "No element exists under this node";
constexpr const char* kNoElement = "No element under this node";

}  // namespace

using fi::core::WithDisplay;
using fi::core::FICollectionBase;
using fi::core::FICollectionElement;
using fi::core::FICollectionIteratorBase;
using fi::core::FIIteratorBase;

// The iterator starts on the list's first element, or at the end for an empty list. It registers
// so that removals can move it to the end, and it holds a reference so the collection lives as
// long as it does.
FICollectionIteratorBase::FICollectionIteratorBase(FICollectionBase& collection)
    : current_(collection.List().first), collection_(&collection) {
  collection.Register(this);
  collection.AddRef();
}

// Unregister must come before Release, because Release may destroy the collection.
FICollectionIteratorBase::~FICollectionIteratorBase() {
  collection_->Unregister(this);
  collection_->Release();
}

void FICollectionIteratorBase::Delete() { delete this; }

// The result is null both at the end of the list and on an element whose node was not found.
FI::Entry* FICollectionIteratorBase::Node() const {
  return current_ != nullptr ? current_->node.get() : nullptr;
}

bool FICollectionIteratorBase::First() {
  current_ = collection_->List().first;
  return current_ != nullptr;
}

bool FICollectionIteratorBase::Next() {
  // An element whose node was not found is still in the list: moving on from it goes to its
  // successor like from any other, so that a walk over the list always ends.
  if (current_ == nullptr) return false;
  current_ = current_->next;
  return current_ != nullptr;
}

bool FICollectionIteratorBase::Last() {
  current_ = collection_->List().last;
  return current_ != nullptr;
}

bool FICollectionIteratorBase::Previous() {
  // From the end, Previous goes to the last element, so a backward walk can start past the end.
  // From the first element it reaches the end (null).
  if (current_ == nullptr) return Last();
  current_ = current_->prev;
  return current_ != nullptr;
}

// On an empty list this is true at the end too, since first and current_ are both null.
bool FICollectionIteratorBase::AtFirst() { return current_ == collection_->List().first; }

FI::ObjectPtr<FI::EntryRecord> FICollectionIteratorBase::GetEntry() {
  // A stale collection is refreshed before reading. After Invalidate, the next GetEntry
  // re-resolves every element, so the current element may now hold another node or none.
  if (collection_->IsStale()) collection_->Refresh();
  FI::ObjectPtr<FI::EntryRecord> record;
  FI::Entry* node = Node();
  if (node == nullptr) return record;
  // The collection's display is handed to the node only for the duration of this call.
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->GetEntry(record.Receive()); });
  return record;
}

FIAttribute& FICollectionIteratorBase::GetAttribute(const FIAttribute& name, FIAttribute& value) {
  FI::Entry* node = Node();
  // An unresolved element gives a cleared value. This is what leaves empty slots in GetValues and
  // makes SetValues ask such elements whenever the wanted value is not empty.
  if (node == nullptr) {
    value.Clear();
    return value;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->GetAttribute(name, value); });
  return value;
}

FIAttribute& FICollectionIteratorBase::NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                                    const FIAttribute& c, FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElementExists;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestA(a, b, c, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                                    FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestD(a, b, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                                    const FIAttribute& c, FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestE(a, b, c, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                                    FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestF(a, b, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                                    const FIAttribute& c, FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestG(a, b, c, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                                    FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestH(a, b, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                                    FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  WithDisplay(*node, collection_->OwnDisplay(), [&] { node->NodeRequestI(a, b, result); });
  return result;
}

FIAttribute& FICollectionIteratorBase::NodeRequestB(const FIAttribute& a, FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  // NodeRequestB and NodeRequestC go straight to the node without the collection's display.
  return node->NodeRequestB(a, result);
}

FIAttribute& FICollectionIteratorBase::NodeRequestC(const FIAttribute& a, FIAttribute& result) {
  FI::Entry* node = Node();
  if (node == nullptr) {
    result = kNoElement;
    return result;
  }
  return node->NodeRequestC(a, result);
}

FIIterator* FICollectionIteratorBase::CreateIterator() {
  if (collection_->IsStale()) collection_->Refresh();
  if (Node() == nullptr) return nullptr;
  return fi::core::OrFailure(nullptr, [this]() -> FIIterator* {
    std::vector<FICollectionElement*> chain;
    // The chain runs from the current element up to the root. For root -> A -> B standing on B,
    // the chain is {B, A, root}: the host iterator starts on the root's node and then moves to A's
    // node, then to B's node.
    for (FICollectionElement* e = current_; e != nullptr; e = e->parent) chain.push_back(e);
    auto iterator = std::make_unique<FIIteratorBase>(chain.back()->node, true);
    // A level whose node is not among its parent's children (the model changed since the nodes
    // were found) gives no iterator: one left on an ancestor would be taken for the element.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
      if (!(*it)->node || !iterator->MoveToChild((*it)->node)) return nullptr;
    }
    return iterator.release();
  });
}

void FICollectionIteratorBase::Link(FICollectionElement* element, int where) {
  // A where of 1 links the new element before the current one; every other value links it after.
  if (where == 1) {
    collection_->List().LinkBefore(element, current_);
  } else {
    collection_->List().LinkAfter(element, current_);
  }
}

bool FICollectionIteratorBase::Insert(FIIterator* position, int where) {
  return fi::core::OrFailure(false, [&] { return InsertCounted(position, where, -1); });
}

bool FICollectionIteratorBase::InsertCounted(FIIterator* position, int where, int ordinal) {
  const auto* base = dynamic_cast<const FIIteratorBase*>(position);
  if (base == nullptr) return false;
  // AddPosition gives null when the position is already in the tree or stands on no node. Nothing
  // is linked then, yet the insert still reports true.
  FICollectionElement* added = collection_->AddPosition(*base, ordinal);
  if (added != nullptr) Link(added, where);
  return true;
}

bool FICollectionIteratorBase::InsertCollection(FICollection* other, int where) {
  // Only collections of this implementation can be merged; any other gives false.
  auto* source = dynamic_cast<FICollectionBase*>(other);
  if (source == nullptr) return false;
  // Every element of this collection is selected here already: there is nothing to add.
  if (source == collection_) return true;
  fi::core::SelectionList& sourceList = source->List();
  return fi::core::OrFailure(false, [&] {
    const std::vector<FICollectionElement*> saved = sourceList.SaveOrder();
    // The source keeps its own order however this ends; a merge cut short adds nothing.
    const fi::core::ScopeExit restore([&] { sourceList.RestoreOrder(saved); });
    // Merge rewrites the source's list to hold this collection's counterparts of the elements not
    // selected here yet. The splice then moves exactly those next to current_, and the ScopeExit
    // puts the source's own order back afterwards.
    collection_->Merge(*source);
    if (where == 1) {
      collection_->List().SpliceBefore(sourceList, current_);
    } else {
      collection_->List().SpliceAfter(sourceList, current_);
    }
    return true;
  });
}
