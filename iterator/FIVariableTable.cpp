// FIVariableTable: lookup, update and copying of one level's variables.
#include "iterator/FIVariableTable.h"

#include <iterator>

using fi::core::FIVariableTable;

void FIVariableTable::Set(const FIAttribute& name, const FIAttribute& value) {
  // A name equal under AttributeLess (compare gives 0) counts as the same entry, so the stored key
  // is kept and only its value is overwritten.
  auto found = entries_.find(name);
  if (found != entries_.end()) {
    found->second = value;
  } else {
    entries_.emplace(name, value);
  }
}

bool FIVariableTable::Get(const FIAttribute& name, FIAttribute& out) const {
  auto found = entries_.find(name);
  if (found == entries_.end()) return false;
  out = found->second;
  return true;
}

bool FIVariableTable::Entry(int i, FIAttribute& name, FIAttribute& value) const {
  if (i < 0 || static_cast<std::size_t>(i) >= entries_.size()) return false;
  // The map iterates in name order, so reaching entry i takes i steps.
  auto at = std::next(entries_.begin(), i);
  name = at->first;
  value = at->second;
  return true;
}

FI::ObjectPtr<FIVariableTable> FIVariableTable::Copy() const {
  auto copy = FI::ObjectPtr<FIVariableTable>::Retain(new FIVariableTable());
  // The copy holds its own entries, so a later Set on either table leaves the other unchanged.
  copy->entries_ = entries_;
  return copy;
}
