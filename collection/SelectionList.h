// The selection list of a collection: its ends and count, and the operations that link elements
// into it through their next and prev fields.
#pragma once

#include <vector>

namespace fi::core {
class FICollectionElement;

/// Ends and length of a chain of elements linked through next and prev. The list owns nothing.
struct SelectionList {
  FICollectionElement* first = nullptr;
  FICollectionElement* last = nullptr;
  int count = 0;

  /// Whether e is linked into this list: it has a prev or is the first element.
  bool Holds(const FICollectionElement* e) const;
  /// Empties the list without touching the elements' links.
  void Reset() { *this = SelectionList(); }

  /// Links e immediately before x, or at the end when x is null.
  void LinkBefore(FICollectionElement* e, FICollectionElement* x);
  /// Links e immediately after x, or at the front when x is null.
  void LinkAfter(FICollectionElement* e, FICollectionElement* x);
  /// Joins e's neighbours; e's own links are left to the caller.
  void Unlink(FICollectionElement* e);
  /// Unlinks e and clears its links.
  void Detach(FICollectionElement* e);
  /// Links other's whole chain as one block before x (at the end when x is null). other's own
  /// ends and count are not changed.
  void SpliceBefore(const SelectionList& other, FICollectionElement* x);
  /// The same after x (at the front when x is null).
  void SpliceAfter(const SelectionList& other, FICollectionElement* x);

  /// The elements in list order.
  std::vector<FICollectionElement*> SaveOrder() const;
  /// Relinks the saved elements in order; the list then holds exactly them.
  void RestoreOrder(const std::vector<FICollectionElement*>& order);
};

}  // namespace fi::core
