// What tells the children of one collection element apart from their same-named siblings.
#include "collection/SiblingIdentities.h"

#include <map>

#include "collection/FICollectionElement.h"
#include "iterator/CursorSharing.h"
#include "iterator/NamesakeCursors.h"

using fi::core::FICollectionElement;

namespace fi::core {

SiblingIdentities::SiblingIdentities(const FICollectionElement& parent) {
  std::map<std::string, std::size_t> keylessByName;
  for (const FICollectionElement* child : parent.children) {
    if (!child->node) break;  // unresolved children sort last
    Identity& identity = identities_[child];
    identity.keys = FICollectionElement::KeyValuesOf(child->node);
    if (!identity.keys.empty()) continue;
    FIAttribute name;
    child->node->GetName(name);
    if (name.IsNull()) continue;
    ++keylessByName[name.c_str()];
    identity.wanted = true;
  }
  if (keylessByName.empty() || !parent.node) return;
  // The host's name index tells each node's place directly; otherwise one walk per name.
  if (CursorPtr indexed = NamesakeCursorOver(parent.node)) {
    ReadOrdinals(parent, indexed);
    return;
  }
  // One cursor over the parent's children serves every name.
  FI::ObjectPtr<FI::EntryTable> table;
  if (!parent.node->GetTable(table.Receive()) || !table) return;
  CursorPtr cursor;
  if (!table->CreateCursor(cursor.Receive(), FI::kCursorChildren) || !cursor) return;
  for (const auto& [name, count] : keylessByName) CountOrdinals(parent, cursor, name, count);
}

void SiblingIdentities::CountOrdinals(const FICollectionElement& parent, CursorPtr& cursor,
                                      const std::string& name, std::size_t remaining) {
  if (!SeekNamePrivate(cursor, FI::kSeekFirst, name)) return;
  for (int before = 0;; ++before) {
    FI::EntryPtr entry;
    cursor->GetCurrent(entry);
    auto it = identities_.find(parent.FindChild(entry));
    // The first time a node is met counts: a lookup by name stops there too.
    if (it != identities_.end() && it->second.keys.empty() && !it->second.counted) {
      it->second.ordinal = before;
      it->second.counted = true;
      if (--remaining == 0) return;
    }
    if (!SeekPrivate(cursor, FI::kSeekCurrent, 1) ||
        !SeekNamePrivate(cursor, FI::kSeekCurrent, name)) {
      return;
    }
  }
}

void SiblingIdentities::ReadOrdinals(const FICollectionElement& parent, CursorPtr& indexed) {
  for (const FICollectionElement* child : parent.children) {
    if (!child->node) break;
    Identity& identity = identities_[child];
    if (!identity.wanted) continue;
    // The first place holding the node counts, as for the walk and a lookup by name.
    if (!SeekEntryPrivate(indexed, FI::kSeekFirst, child->node)) continue;
    const int before = AsNamesakeCursor(indexed).NamesakesBefore();
    if (before < 0) continue;
    identity.ordinal = before;
    identity.counted = true;
  }
}

const std::vector<FIAttribute>& SiblingIdentities::KeysOf(const FICollectionElement& child) const {
  static const std::vector<FIAttribute> kNone;
  auto it = identities_.find(&child);
  return it != identities_.end() ? it->second.keys : kNone;
}

int SiblingIdentities::OrdinalOf(const FICollectionElement& child) const {
  auto it = identities_.find(&child);
  return it != identities_.end() ? it->second.ordinal : 0;
}

}  // namespace fi::core
