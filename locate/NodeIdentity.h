// NodeIdentity: what finds a host node again after the model changed (its name, its position
// among same-named siblings and its key values), and the lookups that use it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "xel/FIAttribute.h"
#include "xel/FIModel.h"

namespace fi::core {

/// A node as its parent's children tell it apart: by name, then by the values of its key
/// entries or, for a node without key entries, by its ordinal among same-named siblings.
struct NodeIdentity {
  /// The node's name.
  FIAttribute name;
  /// The "value" attribute of each key entry of the node, in the node's key order.
  std::vector<FIAttribute> values;
  /// Same-named children of the parent's node before this node (nodes without key entries only).
  int ordinal = 0;
  /// Known by its name only (neither key values nor an ordinal recorded): it stands for the
  /// first same-named child. An identity captured from a node records both and is never so.
  bool nameOnly = false;
};

/// The "value" attribute of each key entry of node, in key order; empty for a node without key
/// entries and for an empty node.
std::vector<FIAttribute> KeyValuesOf(const FI::EntryPtr& node);

/// The number of children of parentNode named `name` before node (all of them when node is not
/// among them; 0 when parentNode gives no children).
int OrdinalAmongSiblings(const FIAttribute& name, const FI::EntryPtr& node,
                         const FI::EntryPtr& parentNode);

/// Whether candidate is the identity's node, as candidate n (from 0) among the same-named
/// children tried. A node with key entries matches when its key values equal the stored values
/// in order, no more and no fewer; a node without key entries matches by ordinal an identity
/// that recorded no key values (never one that did); a root (isRoot) takes any node without key
/// entries. An identity that knows only its name takes the first candidate, with or without key
/// entries. False for an empty candidate.
bool Matches(const NodeIdentity& identity, const FI::EntryPtr& candidate, bool isRoot, int n);

/// The child of parentNode that the identity stands for (never a root); empty when none is.
FI::EntryPtr FindAmongChildren(const NodeIdentity& identity, const FI::EntryPtr& parentNode);

/// Keyless children of one parent that share a name are found by ordinal alone: the ordinal-th
/// same-named child, if it has no key entries. Reading those siblings once per name, as far as
/// the greatest ordinal, keeps the lookup of many same-named children linear instead of walking
/// from the first sibling for each of them.
class SameNamedRuns {
 public:
  /// Counts an identity among those about to be looked up (keyed ones are not read in runs).
  void Want(const NodeIdentity& identity);
  /// Reads the runs under parentNode for the names wanted more than once.
  void Read(const FI::EntryPtr& parentNode);
  /// Looks a keyless identity up in its run into node (empty when not found); false, leaving
  /// node alone, when no run covers it.
  bool Resolve(const NodeIdentity& identity, FI::EntryPtr& node) const;

 private:
  struct Wanted {
    int identities = 0;
    int greatestOrdinal = 0;
  };
  std::map<std::string, Wanted> wanted_;
  std::map<std::string, std::vector<FI::EntryPtr>> runs_;
};

}  // namespace fi::core
