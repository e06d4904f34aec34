// LocSequence: the order of a selection list while a backup is read, linking each element by its
// requested position in logarithmic time.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "collection/SelectionList.h"

class FICollectionElement;

namespace fi::detail {

/// The selection list of a backup being read. Link places an element exactly where a walk from
/// the front of the list would (LinkByLoc):
/// - `loc` -1: not linked;
/// - `loc` -2, or an empty list: at the end;
/// - `loc` below the first element's `loc`: at the front;
/// - otherwise after the first element and every following element, up to the first one whose
///   `loc` is -2 or not below the new element's `loc`.
/// The list is kept as a balanced tree over list positions that knows, for every subtree, the
/// largest `loc` in it (-2 counting as the largest), so the stopping element is found without
/// walking. Elements are not linked through next and prev until LinkInto.
class LocSequence {
 public:
  LocSequence() = default;
  LocSequence(const LocSequence&) = delete;
  LocSequence& operator=(const LocSequence&) = delete;

  int Size() const { return Count(root_); }
  /// Links e by its `loc` (see above). e must not be linked already.
  void Link(FICollectionElement* e);
  /// Takes a linked element out; an element not linked is ignored.
  void Unlink(FICollectionElement* e);
  /// Appends the elements in order to list (through their next and prev).
  void LinkInto(SelectionList& list) const;

 private:
  struct Node {
    FICollectionElement* element;
    int stop;  // the walk stops before this element when stop >= the new element's loc
    std::uint32_t priority;
    Node* left = nullptr;
    Node* right = nullptr;
    Node* parent = nullptr;
    int size = 1;
    int maxStop;
  };

  static int Count(const Node* n) { return n != nullptr ? n->size : 0; }
  static void Update(Node* n);
  static void Split(Node* t, int k, Node*& a, Node*& b);
  static Node* Merge(Node* a, Node* b);
  // Position of the first element of t whose stop is at least loc, or -1.
  static int FirstStop(const Node* t, int loc);
  void InsertAt(int position, Node* n);
  std::uint32_t NextPriority();

  Node* root_ = nullptr;
  std::deque<Node> nodes_;  // every node ever made; addresses stay put
  std::unordered_map<const FICollectionElement*, Node*> linked_;
  std::uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace fi::detail
