// Cursor over a node's children (member table mode 2, and the same cursor for the namesake mode),
// links included.
#pragma once

#include <string>

#include "IndexCursor.h"
#include "xel/FINamesakes.h"

namespace FIHost::detail {

class ChildCursor final : public IndexCursor<ChildCursor, FI::NamesakeCursor> {
 public:
  using IndexCursor::IndexCursor;

  std::size_t SizeLocked() const {
    const ChildList* children = node_->ChildrenLocked();
    return children != nullptr ? children->Size() : 0;
  }

  /// Through the name index. Origin 0: the first child with the name; 1: the first one at or
  /// after the current position (so "Seek(1, 1) then SeekName(1, name)" visits every
  /// same-named sibling in turn); 2: the last one. Failing leaves the cursor past the end.
  bool SeekName(int origin, const std::string& name) override;
  /// As SeekName, for the position holding this entry.
  bool SeekEntry(int origin, const FI::EntryPtr& entry) override;
  /// Through the name index: the n-th position in the name's block of ascending positions.
  bool SeekNamesake(const std::string& name, int n) override;
  /// Through the name index: where the current position stands in its name's block.
  int NamesakesBefore() override;
  /// Null: children have no key name.
  FIAttribute& GetKeyName(FIAttribute& out) override;
  FI::EntryPtr& GetCurrent(FI::EntryPtr& out) override;
  /// Null: children carry no value of their own here.
  FIAttribute& GetCurrent(FIAttribute& out) override;
  /// 0 for two child cursors standing on the same entry, among the same node's children or,
  /// through a link, among different nodes' children: a descent that meets a node already on
  /// its way down is then told at that node. Otherwise as any cursor (see IndexCursor).
  int Compare(FI::EntryCursor* other) override;

 private:
  ~ChildCursor() override = default;
  // The entry the cursor stands on, null past the end. Needs the model lock.
  const HostNode* EntryLocked() const;
};

}  // namespace FIHost::detail
