// The selection-list operations of a collection.
#include "collection/SelectionList.h"

#include "collection/FICollectionElement.h"

using fi::core::FICollectionElement;

namespace fi::core {

// A first element is recognised by identity because its prev is null; any other element counts
// only while its prev is set, so elements outside every list must have a null prev, as Detach
// leaves them.
bool SelectionList::Holds(const FICollectionElement* e) const {
  return e != nullptr && (e->prev != nullptr || first == e);
}

void SelectionList::LinkBefore(FICollectionElement* e, FICollectionElement* x) {
  ++count;
  e->next = x;
  // e's prev is read from x before x->prev is overwritten below; with x null, e follows the
  // current last, or starts an empty list.
  e->prev = x != nullptr ? x->prev : last;
  if (e->prev != nullptr) {
    e->prev->next = e;
  } else {
    first = e;
  }
  if (x != nullptr) {
    x->prev = e;
  } else {
    last = e;
  }
}

void SelectionList::LinkAfter(FICollectionElement* e, FICollectionElement* x) {
  ++count;
  e->prev = x;
  // e's next is read from x before x->next is overwritten below, so the order of these steps
  // matters.
  e->next = x != nullptr ? x->next : first;
  if (e->next != nullptr) {
    e->next->prev = e;
  } else {
    last = e;
  }
  if (x != nullptr) {
    x->next = e;
  } else {
    first = e;
  }
}

void SelectionList::Unlink(FICollectionElement* e) {
  // Reaches the neighbours through e's own links, so they must still be current; count drops
  // before any check.
  --count;
  if (e->prev != nullptr) {
    e->prev->next = e->next;
  } else {
    first = e->next;
  }
  if (e->next != nullptr) {
    e->next->prev = e->prev;
  } else {
    last = e->prev;
  }
}

void SelectionList::Detach(FICollectionElement* e) {
  Unlink(e);
  e->next = nullptr;
  e->prev = nullptr;
}

void SelectionList::SpliceBefore(const SelectionList& other, FICollectionElement* x) {
  // The count is added even when other is empty.
  count += other.count;
  if (other.first == nullptr) return;
  // Read before x->prev is reassigned: for a chain A..B put before C whose prev is P, P->next
  // becomes A, A->prev P, B->next C and C->prev B.
  FICollectionElement* before = x != nullptr ? x->prev : last;
  other.first->prev = before;
  other.last->next = x;
  if (before != nullptr) {
    before->next = other.first;
  } else {
    first = other.first;
  }
  if (x != nullptr) {
    x->prev = other.last;
  } else {
    last = other.last;
  }
}

void SelectionList::SpliceAfter(const SelectionList& other, FICollectionElement* x) {
  count += other.count;
  if (other.first == nullptr) return;
  FICollectionElement* after = x != nullptr ? x->next : first;
  other.first->prev = x;
  other.last->next = after;
  if (after != nullptr) {
    after->prev = other.last;
  } else {
    last = other.last;
  }
  if (x != nullptr) {
    x->next = other.first;
  } else {
    first = other.first;
  }
}

std::vector<FICollectionElement*> SelectionList::SaveOrder() const {
  std::vector<FICollectionElement*> order;
  // A negative count reserves nothing; the walk follows the links, not count.
  order.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (FICollectionElement* e = first; e != nullptr; e = e->next) order.push_back(e);
  return order;
}

void SelectionList::RestoreOrder(const std::vector<FICollectionElement*>& order) {
  // Each element is appended in turn, which sets its links afresh and rebuilds count from zero.
  Reset();
  for (FICollectionElement* e : order) LinkBefore(e, nullptr);
}

}  // namespace fi::core
