// FIIteratorBase: the text views (name, path, key), attribute access and the node requests that
// are passed through to the current node with the display bound.
#include "foundation/DisplayBinding.h"
#include "iterator/AttributeNames.h"
#include "iterator/FIIteratorBase.h"

using fi::core::CursorPtr;
using fi::core::SeekPrivate;
using fi::core::WithDisplay;
using fi::core::FIIteratorBase;

namespace {


// An empty text in the caller's buffer, as stval of an empty value would leave it.
const char* EmptyText(char* buffer, int size) { return FIAttribute().stval(buffer, size); }

}  // namespace

// Without a current node (past the last child) the buffer gets the empty text that an empty value
// would give.
const char* FIIteratorBase::GetName(char* buffer, int size) {
  if (!current_) return EmptyText(buffer, size);
  FIAttribute name;
  current_->GetName(name);
  return name.stval(buffer, size);
}

// 0 without a current node; otherwise the length of the name's text form.
int FIIteratorBase::GetNameLength() {
  if (!current_) return 0;
  FIAttribute name;
  current_->GetName(name);
  return name.stvallen();
}

// The path is rebuilt on each call; see PathText for its form.
const char* FIIteratorBase::GetPath(char* buffer, int size) {
  FIAttribute path;
  PathText(path);
  return path.stval(buffer, size);
}

int FIIteratorBase::GetPathLength() {
  FIAttribute path;
  PathText(path);
  return path.stvallen();
}

// The level equal to the frame count selects the current node, not a frame's node.
const char* FIIteratorBase::GetKey(char* buffer, int size) {
  FIAttribute key;
  KeyText(frames_.size(), key);
  return key.stval(buffer, size);
}

int FIIteratorBase::GetKeyLength() {
  FIAttribute key;
  KeyText(frames_.size(), key);
  return key.stvallen();
}

// Level i below the frame count names the node frames_[i] stood on before descending; the frame
// count itself names the current node. The key is the "value" attribute of each key entry listed
// by the node's member table, joined by ", ": entries with values a and b give "a, b". A level
// beyond the frame count, a missing node or table, or no first key entry leaves out cleared.
void FIIteratorBase::KeyText(std::size_t level, FIAttribute& out) {
  out.Clear();
  if (level > frames_.size()) return;
  FI::Entry* node = level == frames_.size() ? current_.get() : frames_[level].node.get();
  if (!node) return;
  FI::ObjectPtr<FI::EntryTable> table;
  try {
    node->GetTable(table.Receive());
  } catch (...) {
    return;  // a node that cannot list its members has no key
  }
  if (!table) return;
  CursorPtr cursor;
  table->CreateCursor(cursor.Receive(), FI::kCursorKeyEntries);
  if (!cursor || !SeekPrivate(cursor, FI::kSeekFirst, 0)) return;
  FI::EntryPtr entry;
  cursor->GetCurrent(entry);
  if (entry) entry->GetAttribute(fi::core::ValueName(), out);
  FIAttribute value;
  // Steps forward until a move fails. An entry the cursor cannot give still adds its separator, so
  // the text keeps one place per key entry.
  while (SeekPrivate(cursor, FI::kSeekCurrent, 1)) {
    out.Append(", ");
    entry.reset();
    cursor->GetCurrent(entry);
    if (!entry) continue;
    value.Clear();
    entry->GetAttribute(fi::core::ValueName(), value);
    out.Append(value);
  }
}

// Each level, outermost first, gives its node's name and, when it has a key, the key in
// parentheses; the levels are joined by '.'. A root named a, descended to a child b whose key is
// 1, gives "a.b(1)".
void FIIteratorBase::PathText(FIAttribute& out) {
  out.Clear();
  if (!current_) return;  // past the last child the position has no path
  FIAttribute name;
  FIAttribute key;
  // name is reused across levels, so it is cleared before each node fills it; KeyText clears key
  // itself.
  auto appendLevel = [&](FI::Entry* node, std::size_t level) {
    name.Clear();
    if (node) node->GetName(name);
    out.Append(name);
    KeyText(level, key);
    if (!key.IsNull()) {
      out.AppendChar('(');
      out.Append(key);
      out.AppendChar(')');
    }
  };
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    appendLevel(frames_[i].node.get(), i);
    out.AppendChar('.');
  }
  appendLevel(current_.get(), frames_.size());
}

// Without a current node the value is cleared. Otherwise the node is read with the given display
// bound around the call by WithDisplay.
void FIIteratorBase::ReadAttribute(const FIAttribute& name, FIAttribute& value,
                                   FI::Display* display) {
  if (!current_) {
    value.Clear();
    return;
  }
  WithDisplay(*current_, display, [&] { current_->GetAttribute(name, value); });
}

// Reads with this iterator's own display.
FIAttribute& FIIteratorBase::GetAttribute(const FIAttribute& name, FIAttribute& value) {
  ReadAttribute(name, value, OwnDisplay());
  return value;
}

// The record stays empty without a current node.
FI::ObjectPtr<FI::EntryRecord> FIIteratorBase::ReadEntry(FI::Display* display) {
  FI::ObjectPtr<FI::EntryRecord> record;
  if (!current_) return record;
  WithDisplay(*current_, display, [&] { current_->GetEntry(record.Receive()); });
  return record;
}

FI::ObjectPtr<FI::EntryRecord> FIIteratorBase::GetEntry() { return ReadEntry(OwnDisplay()); }

// Like each request below, this clears result and answers it when there is no current node.
// Otherwise the node's request of the same name runs with the iterator's own display bound.
FIAttribute& FIIteratorBase::NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                          const FIAttribute& c, FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestA(a, b, c, result); });
  return result;
}

// B and C go to the node directly, without the display bound, and answer the reference the node's
// call returns.
FIAttribute& FIIteratorBase::NodeRequestB(const FIAttribute& a, FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  return current_->NodeRequestB(a, result);
}

FIAttribute& FIIteratorBase::NodeRequestC(const FIAttribute& a, FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  return current_->NodeRequestC(a, result);
}

FIAttribute& FIIteratorBase::NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                          FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestD(a, b, result); });
  return result;
}

FIAttribute& FIIteratorBase::NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                          const FIAttribute& c, FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestE(a, b, c, result); });
  return result;
}

FIAttribute& FIIteratorBase::NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                          FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestF(a, b, result); });
  return result;
}

FIAttribute& FIIteratorBase::NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                          const FIAttribute& c, FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestG(a, b, c, result); });
  return result;
}

FIAttribute& FIIteratorBase::NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                          FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestH(a, b, result); });
  return result;
}

FIAttribute& FIIteratorBase::NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                          FIAttribute& result) {
  if (!current_) {
    result.Clear();
    return result;
  }
  WithDisplay(*current_, OwnDisplay(), [&] { current_->NodeRequestI(a, b, result); });
  return result;
}
