// What tells the children of one collection element apart from their same-named siblings, read
// from their nodes as they are now, for writing backup text.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "xel/FIAttribute.h"
#include "xel/FIModel.h"

namespace fi::core {
class FICollectionElement;

/// For every child of one element that holds a node: the key values of a node with key entries,
/// or, for a node without, the number of same-named children of the parent's node before it.
/// Siblings sharing a name are counted in one walk over that name's children.
class SiblingIdentities {
 public:
  /// Reads the identities of parent's children; parent's node must be set.
  explicit SiblingIdentities(const FICollectionElement& parent);

  /// The key values of child's node in key order; empty for a node without key entries and for
  /// an element that is not a child with a node.
  const std::vector<FIAttribute>& KeysOf(const FICollectionElement& child) const;
  /// Same-named children of the parent's node before child's node; 0 for a node with key
  /// entries, for one not found among the parent's children and for an element that is not a
  /// child with a node.
  int OrdinalOf(const FICollectionElement& child) const;

 private:
  struct Identity {
    std::vector<FIAttribute> keys;
    int ordinal = 0;
    bool counted = false;
    bool wanted = false;  // keyless with a name: its ordinal is read
  };
  // Reads the ordinals of parent's keyless children through a namesake cursor over its node's
  // children.
  void ReadOrdinals(const FICollectionElement& parent, FI::ObjectPtr<FI::EntryCursor>& indexed);
  // Counts the ordinals of `remaining` keyless children named name in one walk of cursor, a
  // cursor over parent's children.
  void CountOrdinals(const FICollectionElement& parent, FI::ObjectPtr<FI::EntryCursor>& cursor,
                     const std::string& name, std::size_t remaining);

  std::unordered_map<const FICollectionElement*, Identity> identities_;
};

}  // namespace fi::core
