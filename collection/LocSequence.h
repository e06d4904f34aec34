// LocSequence: the order of a selection list while a backup is read, linking each element by its
// requested position in logarithmic time.
#pragma once

#include <cstdint>
#include <deque>

#include "collection/SelectionList.h"

namespace fi::core {
class FICollectionElement;

/// The selection list of a backup being read. Link places an element exactly where a walk from
/// the front of the list would (LinkByLoc):
/// - `loc` -1: not linked;
/// - `loc` -2, or an empty list: at the end;
/// - `loc` below the first element's `loc`: at the front;
/// - otherwise after the first element and every following element, up to the first one whose
///   `loc` is -2 or not below the new element's `loc`.
/// The first element is kept apart; the others form a balanced tree in list order (a treap with
/// random priorities) that knows, for every subtree, the largest `loc` in it (-2 counting as the
/// largest), so the element where the walk would stop is found without walking. The elements are
/// linked through next and prev only by LinkInto.
class LocSequence {
 public:
  /// One linked element; valid until it is unlinked or the sequence is cleared.
  struct Node;

  LocSequence() = default;
  LocSequence(const LocSequence&) = delete;
  LocSequence& operator=(const LocSequence&) = delete;

  /// Links e by its `loc`; the handle for Unlink, or null when `loc` is -1 (not linked).
  Node* Link(FICollectionElement* e);
  /// Takes a linked element out.
  void Unlink(Node* node);
  /// Takes every element out.
  void Clear();
  /// Appends the elements in order to list (through their next and prev).
  void LinkInto(SelectionList& list) const;

 private:
  static void Update(Node* n);
  // Splits t into the elements before the first one whose stop is at least loc, and the rest.
  static void SplitAtStop(Node* t, int loc, Node*& before, Node*& rest);
  static Node* Merge(Node* a, Node* b);
  // Takes the leftmost element out of the tree and returns it, or null for an empty tree.
  Node* PopFront();
  // Replaces n in the tree by the merge of its children.
  void Remove(Node* n);
  std::uint32_t NextPriority();

  Node* first_ = nullptr;  // the list's first element, never in the tree
  Node* root_ = nullptr;   // the other elements in list order
  std::deque<Node> nodes_;  // every node made since the last Clear; addresses stay put
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

struct LocSequence::Node {
  FICollectionElement* element;
  int stop;  // the walk stops before this element when stop >= the new element's loc
  std::uint32_t priority;
  int maxStop;  // the largest stop in the subtree
  Node* left;
  Node* right;
  Node* parent;
};

}  // namespace fi::core
