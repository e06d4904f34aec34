// Cursor over a node's key entries (member table mode 1).
#pragma once

#include <string>

#include "IndexCursor.h"

namespace FIHost::detail {

class KeyCursor final : public IndexCursor<KeyCursor> {
 public:
  using IndexCursor::IndexCursor;

  std::size_t SizeLocked() const;

  /// By key value (a key entry's name). Origin 0: the first such key; 1: the first at or after
  /// the current position; 2: the last. Failing leaves the cursor past the end.
  bool SeekName(int origin, const std::string& name) override;
  bool SeekEntry(int origin, const FI::EntryPtr& entry) override;
  /// Null: key entries are reached through GetCurrent.
  FIAttribute& GetKeyName(FIAttribute& out) override;
  FI::EntryPtr& GetCurrent(FI::EntryPtr& out) override;
  /// Null.
  FIAttribute& GetCurrent(FIAttribute& out) override;

 private:
  ~KeyCursor() override = default;
  template <class Match>
  bool SeekMatch(int origin, Match match);
};

}  // namespace FIHost::detail
