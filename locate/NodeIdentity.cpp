// NodeIdentity: capture of key values and ordinals, matching and lookup among children.
#include "locate/NodeIdentity.h"

#include <algorithm>
#include <utility>

#include "iterator/CursorSharing.h"
#include "iterator/NamesakeCursors.h"

namespace fi::core {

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
  CursorPtr cursor = MemberCursor(parentNode, FI::kCursorChildren);
  if (!cursor || !MakePrivate(cursor)) return false;
  if (count <= 0 || !cursor->SeekName(FI::kSeekFirst, name)) return true;
  for (;;) {
    FI::EntryPtr entry;
    cursor->GetCurrent(entry);
    out.push_back(std::move(entry));
    if (static_cast<int>(out.size()) == count) return true;
    if (MakePrivate(cursor)) cursor->Seek(FI::kSeekCurrent, 1);
    if (!SeekNamePrivate(cursor, FI::kSeekCurrent, name)) return true;
  }
}

}  // namespace

std::vector<FIAttribute> KeyValuesOf(const FI::EntryPtr& node) {
  std::vector<FIAttribute> keyValues;
  CursorPtr keys = MemberCursor(node, FI::kCursorKeyEntries);
  if (!keys) return keyValues;
  while (!keys->AtEnd()) {
    keyValues.push_back(KeyValueAt(keys));
    if (!SeekPrivate(keys, FI::kSeekCurrent, 1)) break;
  }
  return keyValues;
}

int OrdinalAmongSiblings(const FIAttribute& name, const FI::EntryPtr& node,
                         const FI::EntryPtr& parentNode) {
  const std::string wanted(name.c_str());
  // The host's name index answers at once; stepping from the first sibling costs one step per
  // sibling in front, which over many same-named children grows with their square.
  const int indexed = NamesakesBeforeChild(parentNode, node, wanted);
  if (indexed >= 0) return indexed;
  int ordinal = 0;
  CursorPtr siblings = MemberCursor(parentNode, FI::kCursorChildren);
  if (!siblings || !MakePrivate(siblings)) return ordinal;
  if (!siblings->SeekName(FI::kSeekFirst, wanted)) return ordinal;
  for (;;) {
    FI::EntryPtr entry;
    siblings->GetCurrent(entry);
    if (entry && node->Compare(entry) == 0) return ordinal;
    ++ordinal;
    if (MakePrivate(siblings)) siblings->Seek(FI::kSeekCurrent, 1);
    if (!SeekNamePrivate(siblings, FI::kSeekCurrent, wanted)) return ordinal;
  }
}

bool Matches(const NodeIdentity& identity, const FI::EntryPtr& candidate, bool isRoot, int n) {
  if (!candidate) return false;
  // Without key values or ordinal the first same-named child is the best guess, keyed or not.
  if (identity.nameOnly) return isRoot || n == 0;
  CursorPtr keys = MemberCursor(candidate, FI::kCursorKeyEntries);
  if (!keys || keys->AtEnd()) {
    // A node without key entries is told apart by its ordinal. An identity that recorded key
    // values stands for a keyed node and never takes a keyless one: otherwise the first keyless
    // same-named sibling would be taken for every keyed identity (its ordinal is 0).
    return isRoot || (identity.values.empty() && n == identity.ordinal);
  }
  for (const FIAttribute& stored : identity.values) {
    // Fewer key entries than stored values: another node whose keys begin like this one's (a
    // node with keys 1 would otherwise be taken for the one with keys 1, 7 behind it).
    if (!keys || keys->AtEnd()) return false;
    if (stored.compare(KeyValueAt(keys)) != 0) return false;
    if (!MakePrivate(keys)) return false;
    keys->Seek(FI::kSeekCurrent, 1);
  }
  // Stored values exhausted: a match only when the candidate has no further key entries.
  return !keys || keys->AtEnd();
}

FI::EntryPtr FindAmongChildren(const NodeIdentity& identity, const FI::EntryPtr& parentNode) {
  FI::EntryPtr candidate;
  if (!parentNode || !parentNode->HasChildren()) return candidate;
  const std::string wanted(identity.name.c_str());
  // An identity without key values can only be the candidate at its ordinal (the first one
  // when it knows only its name): the host's name index goes there directly.
  if (identity.values.empty()) {
    const int n = identity.nameOnly ? 0 : identity.ordinal;
    CursorPtr indexed = NamesakeCursorOver(parentNode);
    if (indexed) {
      if (n < 0 || !SeekNamesakePrivate(indexed, wanted, n)) return candidate;
      indexed->GetCurrent(candidate);
      if (!Matches(identity, candidate, false, n)) candidate.reset();
      return candidate;
    }
  }
  CursorPtr cursor = MemberCursor(parentNode, FI::kCursorChildren);
  if (!cursor || !MakePrivate(cursor)) return candidate;
  if (!cursor->SeekName(FI::kSeekFirst, wanted)) return candidate;
  for (int n = 0;; ++n) {
    cursor->GetCurrent(candidate);
    if (Matches(identity, candidate, false, n)) return candidate;
    candidate.reset();
    if (MakePrivate(cursor)) cursor->Seek(FI::kSeekCurrent, 1);
    if (!SeekNamePrivate(cursor, FI::kSeekCurrent, wanted)) return candidate;
  }
}

void SameNamedRuns::Want(const NodeIdentity& identity) {
  if (!identity.values.empty()) return;
  Wanted& w = wanted_[identity.name.c_str()];
  ++w.identities;
  w.greatestOrdinal = std::max(w.greatestOrdinal, identity.ordinal);
}

void SameNamedRuns::Read(const FI::EntryPtr& parentNode) {
  for (auto& [childName, w] : wanted_) {
    if (w.identities < 2) continue;  // a single identity walks no further on its own
    std::vector<FI::EntryPtr> nodes;
    if (ReadSameNamed(parentNode, childName, w.greatestOrdinal + 1, nodes)) {
      runs_.emplace(childName, std::move(nodes));
    }
  }
}

bool SameNamedRuns::Resolve(const NodeIdentity& identity, FI::EntryPtr& node) const {
  if (runs_.empty() || !identity.values.empty()) return false;
  auto run = runs_.find(identity.name.c_str());
  if (run == runs_.end()) return false;
  node.reset();
  if (identity.ordinal < 0 || identity.ordinal >= static_cast<int>(run->second.size())) {
    return true;
  }
  node = run->second[static_cast<std::size_t>(identity.ordinal)];
  if (!Matches(identity, node, false, identity.ordinal)) node.reset();
  return true;
}

}  // namespace fi::core
