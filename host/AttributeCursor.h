// Cursor over a node's attributes in document order (from the node's attribute record).
#pragma once

#include <string>

#include "IndexCursor.h"

namespace FIHost::detail {

class AttributeCursor final : public IndexCursor<AttributeCursor> {
 public:
  using IndexCursor::IndexCursor;

  std::size_t SizeLocked() const;

  /// By attribute name. Origin 0: the attribute; 1: it when at or after the current position;
  /// 2: the same as 0 (names are unique). Failing leaves the cursor past the end.
  bool SeekName(int origin, const std::string& name) override;
  /// Attributes are no entries: always fails (past the end); an unknown origin fails in place.
  bool SeekEntry(int origin, const FI::EntryPtr& entry) override;
  /// The attribute's name (null past the end).
  FIAttribute& GetKeyName(FIAttribute& out) override;
  /// Empty: attributes are no entries.
  FI::EntryPtr& GetCurrent(FI::EntryPtr& out) override;
  /// The attribute's value (null past the end).
  FIAttribute& GetCurrent(FIAttribute& out) override;

 private:
  ~AttributeCursor() override = default;
};

}  // namespace FIHost::detail
