// LocSequence: a tree over list positions (a treap with random priorities) that finds where a
// backup element's requested position puts it.
#include "collection/LocSequence.h"

#include <climits>
#include <vector>

#include "collection/FICollectionElement.h"

using fi::core::FICollectionElement;

namespace fi::core {

namespace {

// The walk of LinkByLoc passes over an element while its loc is below the new one's and is not
// -2; -2 stops it whatever the new loc.
int StopOf(int loc) { return loc == -2 ? INT_MAX : loc; }

}  // namespace

void LocSequence::Update(Node* n) {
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

// The recursion of SplitAtStop and Merge follows the tree's height, which random priorities
// keep logarithmic in the number of elements.
void LocSequence::SplitAtStop(Node* t, int loc, Node*& before, Node*& rest) {
  if (t == nullptr) {
    before = rest = nullptr;
    return;
  }
  if (t->left != nullptr && t->left->maxStop >= loc) {
    SplitAtStop(t->left, loc, before, t->left);
    rest = t;
  } else if (t->stop >= loc) {
    before = t->left;
    t->left = nullptr;
    rest = t;
  } else {
    SplitAtStop(t->right, loc, t->right, rest);
    before = t;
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

std::uint32_t LocSequence::NextPriority() {
  // splitmix64: priorities independent of the document.
  std::uint64_t z = (seed_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

LocSequence::Node* LocSequence::Link(FICollectionElement* e) {
  const int loc = e->loc;
  if (loc == -1) return nullptr;
  nodes_.push_back(Node{e, StopOf(loc), NextPriority(), StopOf(loc), nullptr, nullptr, nullptr});
  Node* n = &nodes_.back();
  if (first_ == nullptr) {
    first_ = n;
  } else if (loc == -2) {
    root_ = Merge(root_, n);
  } else if (loc < first_->element->loc) {
    // The old first element becomes the tree's front.
    root_ = Merge(first_, root_);
    first_ = n;
  } else {
    Node* before = nullptr;
    Node* rest = nullptr;
    SplitAtStop(root_, loc, before, rest);
    root_ = Merge(Merge(before, n), rest);
  }
  if (root_ != nullptr) root_->parent = nullptr;
  return n;
}

LocSequence::Node* LocSequence::PopFront() {
  if (root_ == nullptr) return nullptr;
  Node* front = root_;
  while (front->left != nullptr) front = front->left;
  Remove(front);
  return front;
}

void LocSequence::Remove(Node* n) {
  Node* replacement = Merge(n->left, n->right);
  Node* parent = n->parent;
  if (replacement != nullptr) replacement->parent = parent;
  if (parent == nullptr) {
    root_ = replacement;
  } else if (parent->left == n) {
    parent->left = replacement;
  } else {
    parent->right = replacement;
  }
  for (Node* x = parent; x != nullptr; x = x->parent) Update(x);
  n->left = n->right = n->parent = nullptr;
  n->maxStop = n->stop;
}

void LocSequence::Unlink(Node* node) {
  if (node == nullptr) return;
  if (node == first_) {
    first_ = PopFront();
  } else {
    Remove(node);
  }
}

void LocSequence::Clear() {
  first_ = nullptr;
  root_ = nullptr;
  nodes_.clear();
}

void LocSequence::LinkInto(SelectionList& list) const {
  if (first_ == nullptr) return;
  list.LinkBefore(first_->element, nullptr);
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

}  // namespace fi::core
