// FICollectionElement: capture, matching and relocation of an element's node, and its subtree.
#include "collection/FICollectionElement.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "iterator/CursorSharing.h"

using fi::detail::CursorPtr;
using fi::detail::MakePrivate;

namespace {

// A cursor over node's members (mode 2 children, mode 1 key entries); empty when the node gives
// no table or the table no cursor.
CursorPtr MemberCursor(const FI::EntryPtr& node, int mode) {
  if (!node) return CursorPtr();
  FI::ObjectPtr<FI::EntryTable> table;
  if (!node->GetTable(table.Receive()) || !table) return CursorPtr();
  CursorPtr cursor;
  if (!table->CreateCursor(cursor.Receive(), mode)) return CursorPtr();
  return cursor;
}

// The "value" attribute of the entry at a key cursor (null when there is no entry).
FIAttribute KeyValueAt(const CursorPtr& cursor) {
  FI::EntryPtr entry;
  cursor->GetCurrent(entry);
  FIAttribute value;
  if (entry) entry->GetAttribute(FIAttribute("value"), value);
  return value;
}

// The first `count` children of parentNode named `name`, in child order (fewer when there are
// fewer). False when the node gives no private child cursor.
bool ReadSameNamed(const FI::EntryPtr& parentNode, const std::string& name, int count,
                   std::vector<FI::EntryPtr>& out) {
  CursorPtr cursor = MemberCursor(parentNode, 2);
  if (!cursor || !MakePrivate(cursor)) return false;
  if (count <= 0 || !cursor->SeekName(0, name)) return true;
  for (;;) {
    FI::EntryPtr entry;
    cursor->GetCurrent(entry);
    out.push_back(std::move(entry));
    if (static_cast<int>(out.size()) == count) return true;
    if (MakePrivate(cursor)) cursor->Seek(1, 1);
    if (!fi::detail::SeekNamePrivate(cursor, 1, name)) return true;
  }
}

}  // namespace

// Keyless children of one element that share a name are found by ordinal alone: the ordinal-th
// same-named child, if it has no key entries. Reading those siblings once per name, as far as
// the greatest ordinal, keeps the lookup of many same-named children linear instead of walking
// from the first sibling for each of them.
class FICollectionElement::SameNamedRuns {
 public:
  SameNamedRuns(const FI::EntryPtr& parentNode, const std::vector<ChildSet::node_type>& handles) {
    if (!parentNode || !parentNode->HasChildren()) return;
    struct Wanted {
      int elements = 0;
      int greatestOrdinal = 0;
    };
    std::map<std::string, Wanted> wanted;
    for (const ChildSet::node_type& handle : handles) {
      const FICollectionElement* child = handle.value();
      if (!child->values.empty()) continue;
      Wanted& w = wanted[child->name.c_str()];
      ++w.elements;
      w.greatestOrdinal = std::max(w.greatestOrdinal, child->ordinal);
    }
    for (auto& [childName, w] : wanted) {
      if (w.elements < 2) continue;  // a single element walks no further on its own
      std::vector<FI::EntryPtr> nodes;
      if (ReadSameNamed(parentNode, childName, w.greatestOrdinal + 1, nodes)) {
        runs_.emplace(childName, std::move(nodes));
      }
    }
  }

  // Resolves a keyless child from its run; false when the child is not covered by one.
  bool Resolve(FICollectionElement& child) const {
    if (runs_.empty() || !child.values.empty()) return false;
    auto run = runs_.find(child.name.c_str());
    if (run == runs_.end()) return false;
    child.node.reset();
    if (child.ordinal < 0 || child.ordinal >= static_cast<int>(run->second.size())) return true;
    child.node = run->second[static_cast<std::size_t>(child.ordinal)];
    if (!child.Matches(child.ordinal)) child.node.reset();
    return true;
  }

 private:
  std::map<std::string, std::vector<FI::EntryPtr>> runs_;
};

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
  std::vector<FIAttribute> keyValues;
  CursorPtr keys = MemberCursor(entry, 1);
  if (!keys) return keyValues;
  while (!keys->AtEnd()) {
    keyValues.push_back(KeyValueAt(keys));
    if (!fi::detail::SeekPrivate(keys, 1, 1)) break;
  }
  return keyValues;
}

void FICollectionElement::Capture() {
  values.clear();
  ordinal = 0;
  nameOnly = false;
  if (!node) return;
  values = KeyValuesOf(node);
  if (values.empty()) {
    // No key entries: count the same-named siblings before the node.
    if (parent == nullptr) return;
    CursorPtr siblings = MemberCursor(parent->GetNode(), 2);
    if (!siblings || !MakePrivate(siblings)) return;
    const std::string wanted(name.c_str());
    if (!siblings->SeekName(0, wanted)) return;
    for (;;) {
      FI::EntryPtr entry;
      siblings->GetCurrent(entry);
      if (entry && node->Compare(entry) == 0) return;
      ++ordinal;
      if (MakePrivate(siblings)) siblings->Seek(1, 1);
      if (!fi::detail::SeekNamePrivate(siblings, 1, wanted)) return;
    }
  }
}

bool FICollectionElement::Matches(int n) {
  if (!node) return false;
  // Without key values or ordinal the first same-named child is the best guess, keyed or not.
  if (nameOnly) return parent == nullptr || n == 0;
  CursorPtr keys = MemberCursor(node, 1);
  if (!keys || keys->AtEnd()) {
    // A node without key entries is told apart by its ordinal. An element that recorded key
    // values stands for a keyed node and never takes a keyless one: otherwise the first keyless
    // same-named sibling would be taken for every keyed element (its ordinal is 0).
    return parent == nullptr || (values.empty() && n == ordinal);
  }
  for (const FIAttribute& stored : values) {
    // Fewer key entries than stored values: another node whose keys begin like this one's (a
    // node with keys 1 would otherwise be taken for the one with keys 1, 7 behind it).
    if (!keys || keys->AtEnd()) return false;
    if (stored.compare(KeyValueAt(keys)) != 0) return false;
    if (!MakePrivate(keys)) return false;
    keys->Seek(1, 1);
  }
  // Stored values exhausted: a match only when the candidate has no further key entries.
  return !keys || keys->AtEnd();
}

void FICollectionElement::FindOwnNode(const FI::EntryPtr& parentNode) {
  node.reset();
  if (!parentNode || !parentNode->HasChildren()) return;
  CursorPtr cursor = MemberCursor(parentNode, 2);
  if (!cursor || !MakePrivate(cursor)) return;
  const std::string wanted(name.c_str());
  if (!cursor->SeekName(0, wanted)) return;
  for (int n = 0;; ++n) {
    cursor->GetCurrent(node);
    if (Matches(n)) return;
    node.reset();
    if (MakePrivate(cursor)) cursor->Seek(1, 1);
    if (!fi::detail::SeekNamePrivate(cursor, 1, wanted)) return;
  }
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
      const SameNamedRuns runs(element->node, handles);
      for (; done < handles.size(); ++done) {
        FICollectionElement* child = handles[done].value();
        if (!runs.Resolve(*child)) child->FindOwnNode(element->node);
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
