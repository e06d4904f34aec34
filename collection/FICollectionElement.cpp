// FICollectionElement: capture, matching and relocation of an element's node, and its subtree.
#include "collection/FICollectionElement.h"

#include <utility>

using fi::core::FICollectionBase;
using fi::core::FICollectionElement;

bool FICollectionElement::ChildOrder::operator()(const FICollectionElement* a,
                                                 const FICollectionElement* b) const {
  const bool aResolved = static_cast<bool>(a->node);
  const bool bResolved = static_cast<bool>(b->node);
  if (aResolved && bResolved) return a->node->Compare(b->node) < 0;
  if (aResolved != bResolved) return aResolved;  // unresolved elements sort last
  return a->stamp_ < b->stamp_;                  // among themselves, in the order put back
}

FICollectionElement::FICollectionElement(FICollectionElement* parentElement,
                                         FICollectionBase* owner, FI::EntryPtr entry)
    : node(std::move(entry)), parent(parentElement), collection(owner) {}

FICollectionElement::~FICollectionElement() {
  values.clear();
  // Take the subtree apart without recursion and without allocating: the elements waiting to be
  // destroyed form a stack linked through their (no longer needed) parent pointers. Pushing each
  // child set backwards destroys the children in set order, each before its own children.
  FICollectionElement* waiting = nullptr;
  auto pushChildren = [&waiting](FICollectionElement& owner) {
    for (auto it = owner.children.rbegin(); it != owner.children.rend(); ++it) {
      (*it)->parent = waiting;
      waiting = *it;
    }
    owner.children.clear();
  };
  pushChildren(*this);
  while (waiting != nullptr) {
    FICollectionElement* element = waiting;
    waiting = element->parent;
    pushChildren(*element);
    delete element;
  }
  node.reset();
}

std::vector<FIAttribute> FICollectionElement::KeyValuesOf(const FI::EntryPtr& entry) {
  return fi::core::KeyValuesOf(entry);
}

void FICollectionElement::Capture() {
  values.clear();
  ordinal = 0;
  nameOnly = false;
  if (!node) return;
  values = fi::core::KeyValuesOf(node);
  // No key entries: count the same-named siblings before the node.
  if (values.empty() && parent != nullptr) {
    ordinal = fi::core::OrdinalAmongSiblings(name, node, parent->GetNode());
  }
}

bool FICollectionElement::Matches(int n) {
  return fi::core::Matches(*this, node, parent == nullptr, n);
}

void FICollectionElement::FindOwnNode(const FI::EntryPtr& parentNode) {
  node.reset();
  node = fi::core::FindAmongChildren(*this, parentNode);
}

void FICollectionElement::PutBack(ChildSet::node_type handle) {
  FICollectionElement* child = handle.value();
  child->parent = this;
  child->stamp_ = nextStamp_++;
  auto result = children.insert(std::move(handle));
  if (result.inserted) return;
  // A sibling already holds this node: keep the element, unresolved, after the resolved ones.
  FICollectionElement* kept = result.node.value();
  kept->node.reset();
  kept->stamp_ = nextStamp_++;
  children.insert(std::move(result.node));
}

void FICollectionElement::ResolveInPlace(const FI::EntryPtr& parentNode) {
  if (parent == nullptr) {
    FindOwnNode(parentNode);
    return;
  }
  // The parent's set is ordered by node: take this element out while its node changes.
  ChildSet::node_type handle;
  auto it = parent->children.find(this);
  if (it != parent->children.end() && *it == this) handle = parent->children.extract(it);
  try {
    FindOwnNode(parentNode);
  } catch (...) {
    node.reset();
    if (!handle.empty()) parent->PutBack(std::move(handle));
    throw;
  }
  if (!handle.empty()) parent->PutBack(std::move(handle));
}

void FICollectionElement::RelocateSubtree() {
  // Each element's children are taken out of its set, resolved under the element's node as
  // just found, and put back in their old order; then their own children follow. An element
  // whose node was not found hands an empty node down, so its subtree stays unresolved.
  std::vector<FICollectionElement*> pending{this};
  std::vector<ChildSet::node_type> handles;
  while (!pending.empty()) {
    FICollectionElement* element = pending.back();
    pending.pop_back();
    handles.clear();
    handles.reserve(element->children.size());
    while (!element->children.empty()) {
      handles.push_back(element->children.extract(element->children.begin()));
    }
    std::size_t done = 0;
    try {
      fi::core::SameNamedRuns runs;
      if (element->node && element->node->HasChildren()) {
        for (const ChildSet::node_type& handle : handles) runs.Want(*handle.value());
        runs.Read(element->node);
      }
      for (; done < handles.size(); ++done) {
        FICollectionElement* child = handles[done].value();
        if (!runs.Resolve(*child, child->node)) child->FindOwnNode(element->node);
        element->PutBack(std::move(handles[done]));
        pending.push_back(child);
      }
    } catch (...) {
      // A host error: every element not yet put back returns to the set, unresolved.
      for (; done < handles.size(); ++done) {
        if (handles[done].empty()) continue;
        handles[done].value()->node.reset();
        element->PutBack(std::move(handles[done]));
      }
      throw;
    }
  }
}

void FICollectionElement::Relocate(bool skipSelf, bool recurse) {
  if (!skipSelf) {
    FI::EntryPtr parentNode = parent != nullptr ? parent->GetNode() : FI::EntryPtr();
    ResolveInPlace(parentNode);
  }
  if (recurse) RelocateSubtree();
}

FI::EntryPtr FICollectionElement::GetNode() {
  if (!node) {
    // Resolve this element and its unresolved ancestors, nearest the root first, each under its
    // parent's node as just found, without one call level per ancestor.
    std::vector<FICollectionElement*> chain;
    for (FICollectionElement* e = this; e != nullptr && !e->node; e = e->parent) {
      chain.push_back(e);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      FICollectionElement* e = *it;
      e->ResolveInPlace(e->parent != nullptr ? e->parent->node : FI::EntryPtr());
    }
  }
  return node;
}

bool FICollectionElement::InsertChild(FICollectionElement* child) {
  if (child == nullptr || child == this) return false;
  if (child->node && FindChild(child->node) != nullptr) return false;
  child->parent = this;
  child->stamp_ = nextStamp_++;
  return children.insert(child).second;
}

FICollectionElement* FICollectionElement::FindChild(const FI::EntryPtr& wanted) const {
  if (!wanted) return nullptr;
  // A probe that holds the node: ordering only reads `node` for resolved elements.
  FICollectionElement probe(nullptr, nullptr, wanted);
  auto it = children.find(&probe);
  return it != children.end() ? *it : nullptr;
}

bool FICollectionElement::RemoveChild(FICollectionElement* child) {
  if (child == nullptr) return false;
  auto it = children.find(child);
  if (it == children.end() || *it != child) return false;
  children.erase(it);
  return true;
}
