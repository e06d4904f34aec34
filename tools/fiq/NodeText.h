// What fiq reads from the node an iterator stands on: its name, path, key and attributes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FI.h"

namespace fiq {

/// The name of the current node ("" on no node).
std::string NameOf(FIIterator& iterator);
/// The path text of the position, such as "Plant.Units.Pump(P-101)".
std::string PathOf(FIIterator& iterator);
/// The key text of the current node ("" when it has no key entries).
std::string KeyOf(FIIterator& iterator);

/// One attribute of a node, in the order the host keeps them.
struct NamedValue {
  std::string name;
  FIAttribute value;
};
/// Every attribute of the current node (none on no node).
std::vector<NamedValue> AttributesOf(FIIterator& iterator);
/// Every attribute of an attribute record (none for an empty pointer).
std::vector<NamedValue> AttributesOf(const FI::ObjectPtr<FI::EntryRecord>& record);
/// "name = value" lines.
std::string AttributeLines(const std::vector<NamedValue>& attributes);

/// The text form of a value, as the host and the dumps write it.
std::string TextOf(const FIAttribute& value);

/// The names of the children of the current node, in order (none on no node).
std::vector<std::string> ChildNamesOf(FIIterator& iterator);

}  // namespace fiq
