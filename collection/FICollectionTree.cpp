// FICollectionBase: grafting iterator positions into the element tree, finding them, removing
// selected elements with pruning, and merging another collection's tree.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collection/FICollectionBase.h"
#include "collection/FICollectionElement.h"
#include "iterator/FIIteratorBase.h"

using fi::core::FICollectionBase;
using fi::core::FICollectionElement;
using fi::core::FIFrame;
using fi::core::FIIteratorBase;

namespace {

// The node of level i of a position: frame i's node below the depth, the current node at it.
const FI::EntryPtr& NodeAt(const FIIteratorBase& position, std::size_t i) {
  const std::vector<FIFrame>& frames = position.Frames();
  return i < frames.size() ? frames[i].node : position.Current();
}

// Capture for an element whose node's same-named siblings before it are already counted: a node
// with key entries records them as Capture does; one without takes the given ordinal.
void CaptureCounted(FICollectionElement& element, int ordinal) {
  FI::ObjectPtr<FI::EntryTable> table;
  FI::ObjectPtr<FI::EntryCursor> keys;
  if (element.node->GetTable(table.Receive()) && table) {
    table->CreateCursor(keys.Receive(), FI::kCursorKeyEntries);
  }
  if (keys && !keys->AtEnd()) {
    element.Capture();
    return;
  }
  element.values.clear();
  element.ordinal = element.parent != nullptr ? ordinal : 0;
}

// Whether two elements describe the same node: one name, and the same key values or ordinal
// (or both the name only).
bool SameDescription(const FICollectionElement& a, const FICollectionElement& b) {
  if (a.nameOnly != b.nameOnly) return false;
  if (a.ordinal != b.ordinal || a.values.size() != b.values.size()) return false;
  if (std::strcmp(a.name.c_str(), b.name.c_str()) != 0) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    if (a.values[i].compare(b.values[i]) != 0) return false;
  }
  return true;
}

// The unresolved children of one element by name, for finding the counterpart of a source
// element whose node is not found at present (FindChild cannot: it looks children up by node).
class UnresolvedChildren {
 public:
  explicit UnresolvedChildren(const FICollectionElement& parent) {
    // Unresolved children sort after the resolved ones.
    for (auto it = parent.children.rbegin(); it != parent.children.rend() && !(*it)->node; ++it) {
      Add(*it);
    }
  }
  void Add(FICollectionElement* e) { byName_.emplace(e->name.c_str(), e); }
  // An unresolved child that describes what c describes, or null.
  FICollectionElement* Twin(const FICollectionElement& c) const {
    auto range = byName_.equal_range(c.name.c_str());
    for (auto it = range.first; it != range.second; ++it) {
      if (SameDescription(*it->second, c)) return it->second;
    }
    return nullptr;
  }

 private:
  std::multimap<std::string, FICollectionElement*> byName_;
};

}  // namespace

FICollectionElement* FICollectionBase::Find(const FIIteratorBase& position) const {
  if (root_ == nullptr) return nullptr;
  const std::size_t depth = position.Frames().size();
  FICollectionElement* e = root_;
  for (std::size_t i = 1; i <= depth && e != nullptr; ++i) e = e->FindChild(NodeAt(position, i));
  return e != nullptr && IsSelected(e) ? e : nullptr;
}

FICollectionElement* FICollectionBase::MakeChild(FICollectionElement* parent,
                                                 const FI::EntryPtr& node, const int* ordinal) {
  auto child = std::make_unique<FICollectionElement>(parent, this, node);
  node->GetName(child->name);
  if (!parent->InsertChild(child.get())) return nullptr;
  FICollectionElement* e = child.release();
  if (ordinal != nullptr) {
    CaptureCounted(*e, *ordinal);
  } else {
    e->Capture();
  }
  return e;
}

FICollectionElement* FICollectionBase::AddPosition(const FIIteratorBase& position) {
  return AddPosition(position, -1);
}

FICollectionElement* FICollectionBase::AddPosition(const FIIteratorBase& position, int ordinal) {
  const std::size_t depth = position.Frames().size();
  // A position on no node, or through a level without node, names nothing to add.
  for (std::size_t i = 0; i <= depth; ++i) {
    if (!NodeAt(position, i)) return nullptr;
  }
  FICollectionElement* made = nullptr;  // the deepest element made here, unselected until linked
  try {
    if (root_ == nullptr) {
      root_ = new FICollectionElement(nullptr, this, NodeAt(position, 0));
      made = root_;
      root_->name = "Top";
      if (depth == 0) return root_;
    } else if (depth == 0) {
      return nullptr;
    }
    // Positions are grafted below the root whatever node level 0 holds.
    FICollectionElement* e = root_;
    for (std::size_t i = 1; i < depth; ++i) {
      FICollectionElement* child = e->FindChild(NodeAt(position, i));
      if (child == nullptr) {
        child = MakeChild(e, NodeAt(position, i), nullptr);
        made = child;
        if (child == nullptr) break;  // not reached: FindChild found no such child
      }
      e = child;
    }
    if (e == nullptr || e->FindChild(position.Current()) != nullptr) {
      Prune(made);
      return nullptr;
    }
    const int* known = ordinal >= 0 ? &ordinal : nullptr;
    FICollectionElement* added = MakeChild(e, position.Current(), known);
    if (added == nullptr) Prune(made);
    return added;
  } catch (...) {
    // A host error while capturing: what was made for this position goes again.
    Prune(made);
    throw;
  }
}

void FICollectionBase::Prune(FICollectionElement* element) {
  while (element != nullptr && !IsSelected(element) && element->children.empty()) {
    FICollectionElement* parent = element->parent;
    if (parent != nullptr) {
      parent->RemoveChild(element);
    } else if (root_ == element) {
      root_ = nullptr;
    }
    ForgetPositions(element);
    delete element;
    element = parent;
  }
}

void FICollectionBase::RemoveSelected(FICollectionElement* element) {
  ForgetPositions(element);
  list_.Detach(element);
  Prune(element);
}

namespace {

// Puts m where c stands in list: after c's predecessor (at the front when c had none).
void PutInPlace(fi::core::SelectionList& list, FICollectionElement* c, FICollectionElement* m) {
  FICollectionElement* before = c->prev;
  list.Unlink(c);
  list.LinkAfter(m, before);
}

}  // namespace

void FICollectionBase::Merge(FICollectionBase& source) {
  if (source.root_ == nullptr) return;
  fi::core::SelectionList& sourceList = source.list_;
  std::vector<FICollectionElement*> made;  // in the order made: parents before children
  try {
    if (root_ == nullptr) {
      made.reserve(1);
      root_ = new FICollectionElement(nullptr, this, source.root_->node);
      made.push_back(root_);
      root_->name = "Top";
    }
    MergeTrees(source, made);
  } catch (...) {
    // A host error while capturing. This collection's elements put into source's list leave it
    // (the caller puts source's list back in order), and the elements made here go again.
    for (FICollectionElement* e = sourceList.first; e != nullptr;) {
      FICollectionElement* next = e->next;
      if (e->collection == this) {
        e->next = nullptr;
        e->prev = nullptr;
      }
      e = next;
    }
    // Children were made after their parents, so going backwards meets each one first. The
    // last entry is empty when the child it was kept for could not be put in its parent.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      FICollectionElement* e = *it;
      if (e == nullptr || IsSelected(e) || !e->children.empty()) continue;
      if (e->parent != nullptr) {
        e->parent->RemoveChild(e);
      } else if (root_ == e) {
        root_ = nullptr;
      }
      ForgetPositions(e);
      delete e;
    }
    throw;
  }
}

void FICollectionBase::MergeTrees(FICollectionBase& source,
                                  std::vector<FICollectionElement*>& made) {
  fi::core::SelectionList& sourceList = source.list_;
  if (sourceList.Holds(source.root_)) {
    if (IsSelected(root_)) {
      sourceList.Unlink(source.root_);
    } else {
      PutInPlace(sourceList, source.root_, root_);
    }
  }
  // Each pair is an element of this tree and its counterpart in source's tree whose children
  // still have to be brought in; a stack instead of one call level per tree level.
  std::vector<std::pair<FICollectionElement*, FICollectionElement*>> pending{{root_, source.root_}};
  std::vector<std::pair<FICollectionElement*, FICollectionElement*>> below;
  while (!pending.empty()) {
    auto [t, s] = pending.back();
    pending.pop_back();
    below.clear();
    // Made only when s has a child whose node is not found: such a child is merged with an
    // unresolved child of t that describes the same node, so that merging it again (or a
    // collection restored from the same backup) does not select it twice.
    std::unique_ptr<UnresolvedChildren> unresolved;
    for (FICollectionElement* c : s->children) {
      FICollectionElement* m = nullptr;
      if (c->node) {
        m = t->FindChild(c->node);
      } else {
        if (!unresolved) unresolved = std::make_unique<UnresolvedChildren>(*t);
        m = unresolved->Twin(*c);
      }
      if (m == nullptr) {
        auto child = std::make_unique<FICollectionElement>(t, this, c->node);
        child->name = c->name;
        made.push_back(nullptr);  // room first, so that keeping the child cannot fail
        if (!t->InsertChild(child.get())) {  // not reached: no child holds c's node
          made.pop_back();
          continue;
        }
        m = child.release();
        made.back() = m;
        if (m->node) {
          m->Capture();
        } else {
          // c's node is not found at present: m is to be found again as c would be.
          m->values = c->values;
          m->ordinal = c->ordinal;
          m->nameOnly = c->nameOnly;
          if (unresolved) unresolved->Add(m);
        }
      }
      if (sourceList.Holds(c)) {
        // m may stand in source's list already, put there for an earlier child that describes
        // the same node: it is linked once.
        if (IsSelected(m) || sourceList.Holds(m)) {
          sourceList.Unlink(c);
        } else {
          PutInPlace(sourceList, c, m);
        }
      }
      below.emplace_back(m, c);
    }
    // Children first in `children` order, as a recursive walk would take them.
    pending.insert(pending.end(), below.rbegin(), below.rend());
  }
}
