// LocSequence: a tree over list positions (a treap with random priorities) that finds where a
// backup element's requested position puts it.
#include "collection/LocSequence.h"

#include <climits>
#include <vector>

#include "collection/FICollectionElement.h"

namespace fi::detail {

namespace {

// The walk of LinkByLoc passes over an element while its loc is below the new one's and is not
// -2; -2 stops it whatever the new loc.
int StopOf(int loc) { return loc == -2 ? INT_MAX : loc; }

}  // namespace

void LocSequence::Update(Node* n) {
  n->size = 1 + Count(n->left) + Count(n->right);
  n->maxStop = n->stop;
  if (n->left != nullptr) {
    n->left->parent = n;
    if (n->left->maxStop > n->maxStop) n->maxStop = n->left->maxStop;
  }
  if (n->right != nullptr) {
    n->right->parent = n;
    if (n->right->maxStop > n->maxStop) n->maxStop = n->right->maxStop;
  }
}

// The recursion of Split and Merge follows the tree's height, which random priorities keep
// logarithmic in the number of elements.
void LocSequence::Split(Node* t, int k, Node*& a, Node*& b) {
  if (t == nullptr) {
    a = b = nullptr;
    return;
  }
  if (Count(t->left) < k) {
    Split(t->right, k - Count(t->left) - 1, t->right, b);
    a = t;
  } else {
    Split(t->left, k, a, t->left);
    b = t;
  }
  Update(t);
}

LocSequence::Node* LocSequence::Merge(Node* a, Node* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  if (a->priority > b->priority) {
    a->right = Merge(a->right, b);
    Update(a);
    return a;
  }
  b->left = Merge(a, b->left);
  Update(b);
  return b;
}

int LocSequence::FirstStop(const Node* t, int loc) {
  if (t == nullptr || t->maxStop < loc) return -1;
  int skipped = 0;
  while (t != nullptr) {
    if (t->left != nullptr && t->left->maxStop >= loc) {
      t = t->left;
    } else if (t->stop >= loc) {
      return skipped + Count(t->left);
    } else {
      skipped += Count(t->left) + 1;
      t = t->right;
    }
  }
  return -1;  // not reached: maxStop promised a stop
}

std::uint32_t LocSequence::NextPriority() {
  // splitmix64: priorities independent of the document.
  std::uint64_t z = (seed_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

void LocSequence::InsertAt(int position, Node* n) {
  Node* a = nullptr;
  Node* b = nullptr;
  Split(root_, position, a, b);
  root_ = Merge(Merge(a, n), b);
  root_->parent = nullptr;
}

void LocSequence::Link(FICollectionElement* e) {
  const int loc = e->loc;
  if (loc == -1) return;
  // Room in both containers first, so that nothing below can fail half-way.
  auto slot = linked_.emplace(e, nullptr);
  if (!slot.second) return;  // linked already
  try {
    nodes_.push_back(Node{e, StopOf(loc), NextPriority(), nullptr, nullptr, nullptr, 1, StopOf(loc)});
  } catch (...) {
    linked_.erase(slot.first);
    throw;
  }
  Node* n = &nodes_.back();
  slot.first->second = n;

  const int size = Size();
  if (loc == -2 || size == 0) {
    InsertAt(size, n);
    return;
  }
  const Node* first = root_;
  while (first->left != nullptr) first = first->left;
  if (loc < first->element->loc) {
    InsertAt(0, n);
    return;
  }
  // The walk starts at the first element and looks at its successors only.
  Node* head = nullptr;
  Node* rest = nullptr;
  Split(root_, 1, head, rest);
  const int stop = FirstStop(rest, loc);
  root_ = Merge(head, rest);
  root_->parent = nullptr;
  InsertAt(stop < 0 ? size : 1 + stop, n);
}

void LocSequence::Unlink(FICollectionElement* e) {
  auto found = linked_.find(e);
  if (found == linked_.end()) return;
  Node* n = found->second;
  linked_.erase(found);
  int position = Count(n->left);
  for (const Node* x = n; x->parent != nullptr; x = x->parent) {
    if (x == x->parent->right) position += Count(x->parent->left) + 1;
  }
  Node* a = nullptr;
  Node* b = nullptr;
  Node* middle = nullptr;
  Node* c = nullptr;
  Split(root_, position, a, b);
  Split(b, 1, middle, c);
  root_ = Merge(a, c);
  if (root_ != nullptr) root_->parent = nullptr;
}

void LocSequence::LinkInto(SelectionList& list) const {
  std::vector<const Node*> stack;
  const Node* n = root_;
  while (n != nullptr || !stack.empty()) {
    while (n != nullptr) {
      stack.push_back(n);
      n = n->left;
    }
    n = stack.back();
    stack.pop_back();
    list.LinkBefore(n->element, nullptr);
    n = n->right;
  }
}

}  // namespace fi::detail
