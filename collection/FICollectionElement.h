// FICollectionElement: one node of a collection tree, with the rules
// that find its node again after the model has changed.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "locate/NodeIdentity.h"
#include "xel/FIAttribute.h"
#include "xel/FIModel.h"

namespace fi::core {
class FICollectionBase;

/// Stands for one host node inside a tree of elements that mirrors the host tree from one root
/// element down. Its NodeIdentity (name, ordinal among same-named siblings, key values) finds
/// the node again by Relocate or GetNode after the model has changed, or after the element was
/// read back with only its name.
///
/// Ownership: an element owns its children and values and holds one reference on its node. The
/// selection-list links (next, prev) and parent own nothing. Not thread-safe; one tree is used by
/// one thread at a time.
///
/// Children are kept in an ordered set: resolved elements by their nodes (the host's Compare),
/// then unresolved elements (empty node), those in the order they were put into the set. Two
/// resolved elements of one parent never hold the same node. Because the set is ordered by node,
/// change `node` of an element that sits in its parent's children only through Relocate or
/// GetNode, which take the element out of the set and put it back; set it directly only on a
/// root or on an element not yet inserted.
///
/// Duplicates: when Relocate finds an element on a node that a sibling already put back holds,
/// the element is kept unresolved (empty node, sorted after the resolved siblings) with its whole
/// subtree; nothing is merged, lost or leaked, and a later Relocate or GetNode tries again.
///
/// A node that gives no member table is treated as a node without key entries and without
/// children. Walks over the tree (destruction, recursive Relocate, the ancestor chain of GetNode)
/// use explicit stacks, so arbitrarily deep trees do not deepen the call stack.
class FICollectionElement : public fi::core::NodeIdentity {
 public:
  /// Orders children: resolved elements by node (host Compare < 0), then unresolved ones by the
  /// order in which they were put into the set. Elements holding the same node are equal.
  struct ChildOrder {
    bool operator()(const FICollectionElement* a, const FICollectionElement* b) const;
  };
  /// Owned child elements (raw pointers destroyed with the parent).
  using ChildSet = std::set<FICollectionElement*, ChildOrder>;

  /// A new element with the given parent (not owning; may be null), owning collection (may be
  /// null: a tree of its own) and node (may be empty). It has no children, no values, `loc` -1,
  /// `ordinal` 0 and is linked into no list. It does not insert itself into the parent's
  /// children (see InsertChild) and does not capture; its maker sets `name` and runs Capture.
  FICollectionElement(FICollectionElement* parent, FICollectionBase* collection,
                      FI::EntryPtr node);
  /// Destroys the element with its whole subtree (values, children, node reference, name).
  /// Does not unlink it from a selection list nor take it out of its parent's children.
  ~FICollectionElement();
  FICollectionElement(const FICollectionElement&) = delete;
  FICollectionElement& operator=(const FICollectionElement&) = delete;

  /// Records `values` (the "value" of each key entry, in key order) and, for a node without key
  /// entries, `ordinal` (the number of same-named children of the parent's node before it). An
  /// element without a node gets no values and ordinal 0.
  void Capture();
  /// The "value" attribute of each key entry of node, in key order; empty for a node without
  /// key entries and for an empty node.
  static std::vector<FIAttribute> KeyValuesOf(const FI::EntryPtr& node);
  /// Whether the node now held in `node` is this element's node, as candidate n (from 0) among
  /// the same-named children tried. A node with key entries matches when its key values equal
  /// the stored values in order, no more and no fewer; a node without key entries matches by
  /// ordinal an element that recorded no key values (never one that did); a root takes any node
  /// without key entries. An element that knows only its name (`nameOnly`) takes the first
  /// candidate, with or without key entries. False without a node.
  bool Matches(int n);
  /// Finds the node again under the parent's node (unless skipSelf) and, with recurse, the nodes
  /// of the whole subtree, re-sorting each `children` set by the nodes found. A node not found
  /// leaves `node` empty (a root never finds one). Within a recursive pass the elements below an
  /// element whose node was not found stay unresolved without asking the host again.
  void Relocate(bool skipSelf, bool recurse);
  /// The node (a new reference for the caller), looked up again first when `node` is empty
  /// (together with every unresolved ancestor, nearest the root first). Empty when not found.
  FI::EntryPtr GetNode();

  /// Puts child into `children` and sets its parent to this element. True when inserted (the
  /// element now owns it); false, changing nothing, when a child holding the same node is
  /// already there (FindChild gives it) or child is null or this element itself.
  bool InsertChild(FICollectionElement* child);
  /// The child that holds node, or null (always null for an empty node). Logarithmic.
  FICollectionElement* FindChild(const FI::EntryPtr& node) const;
  /// Takes child out of `children` without destroying it (the caller owns it then; its parent
  /// pointer is left as it was). False when it is not a child of this element.
  bool RemoveChild(FICollectionElement* child);

  // `name` (NodeIdentity) is "Top" for a root made by adding a position or merging, and the id
  // text for an element read from a backup.
  /// The host node; empty while unresolved, during a resolution and after one that found nothing.
  FI::EntryPtr node;
  /// The parent element, null for the root. Not owning.
  FICollectionElement* parent = nullptr;
  /// Neighbours in the owning collection's selection list; null when absent. Not owning.
  FICollectionElement* next = nullptr;
  FICollectionElement* prev = nullptr;
  /// The owning collection; null for elements of a tree that belongs to no collection.
  FICollectionBase* collection = nullptr;
  /// Owned children, ordered as ChildOrder says. Modify through InsertChild and RemoveChild.
  ChildSet children;
  /// Requested list position while a backup is read: -1 not selected, -2 selected without a
  /// position, 0 or more the 0-based position.
  int loc = -1;
  // `nameOnly` (NodeIdentity) is set for an element read from backup text that recorded neither
  // key values nor an ordinal (text written before backups recorded them, or by hand).

 private:
  // Looks the node up among the children of parentNode (step one of Relocate) into `node`.
  void FindOwnNode(const FI::EntryPtr& parentNode);
  // Resolves this element again while keeping the parent's set in order.
  void ResolveInPlace(const FI::EntryPtr& parentNode);
  // Relocates the children of every element of the subtree, nearest the root first.
  void RelocateSubtree();
  // Inserts child, which must not be in the set; a child whose node a sibling already holds is
  // kept unresolved. Never fails to keep it (beyond memory exhaustion).
  void PutBack(ChildSet::node_type handle);
  // The order among unresolved children: the value of nextStamp_ when it was put into the set.
  std::uint64_t stamp_ = 0;
  std::uint64_t nextStamp_ = 0;
};

}  // namespace fi::core
