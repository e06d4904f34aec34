// FIVariableTable: the counted name-to-value table of one iterator level.
#pragma once

#include <map>

#include "xel/FIAttribute.h"
#include "xel/FIModel.h"
#include "xel/RefCounted.h"

namespace fi::core {

/// Orders attribute values as FIAttribute::compare does.
struct AttributeLess {
  bool operator()(const FIAttribute& a, const FIAttribute& b) const { return a.compare(b) < 0; }
};

/// The variables of one iterator level, shared by the level, the frames above it and the clones
/// that copied those frames. Counted with plain integers: one thread at a time.
class FIVariableTable : public FI::RefCounted<FIVariableTable, FI::NoInterface, FI::PlainCount> {
 public:
  using Entries = std::map<FIAttribute, FIAttribute, fi::core::AttributeLess>;

  /// A new empty table with no holders; the first holder's AddRef makes its count 1.
  FIVariableTable() : RefCounted(0) {}
  FIVariableTable(const FIVariableTable&) = delete;
  FIVariableTable& operator=(const FIVariableTable&) = delete;

  // AddRef and Release (FI::RefCounted): the last holder's Release destroys the table.

  /// Replaces the value under name, or adds name with a copy of value.
  void Set(const FIAttribute& name, const FIAttribute& value);
  /// Copies the value under name into out and returns true; false (out untouched) when absent.
  bool Get(const FIAttribute& name, FIAttribute& out) const;
  /// The i-th entry in name order (0-based); false when i is out of range.
  bool Entry(int i, FIAttribute& name, FIAttribute& value) const;
  /// Whether name has an entry.
  bool Contains(const FIAttribute& name) const { return entries_.count(name) != 0; }
  /// A new table holding copies of every entry, held by the pointer returned.
  FI::ObjectPtr<FIVariableTable> Copy() const;

  bool Empty() const { return entries_.empty(); }
  const Entries& GetEntries() const { return entries_; }

 private:
  friend class FI::RefCounted<FIVariableTable, FI::NoInterface, FI::PlainCount>;
  ~FIVariableTable() = default;
  static void DestroyLast(FIVariableTable* table) { delete table; }

  Entries entries_;
};

}  // namespace fi::core
