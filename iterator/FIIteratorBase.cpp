// FIIteratorBase: creation, cloning, the moves of the move table, the revisit check, Compare.
#include "iterator/FIIteratorBase.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/EntryPoint.h"
#include "iterator/NamesakeCursors.h"
#include "iterator/ReferenceMaker.h"

using fi::core::CursorPtr;
using fi::core::SeekEntryPrivate;
using fi::core::SeekNamePrivate;
using fi::core::SeekPrivate;
using fi::core::FIFrame;
using fi::core::FIIteratorBase;

namespace {

// The frame list starts with room for this many levels, so that shallow walks never regrow it.
constexpr std::size_t kInitialFrames = 8;

// Below this depth the revisit check compares the few cursors directly; from it on, the frame
// nodes are counted so that the check stays O(1) per descent.
constexpr std::size_t kCountedDepth = 8;

// The reference layer's maker, installed while the library is loaded (constant-initialised, so
// installing it from another file's initialiser is safe).
fi::core::ReferenceMaker referenceMaker = nullptr;

// Orders two nodes; "no node" sorts before any node and equals only itself.
int CompareNodes(const FI::EntryPtr& a, const FI::EntryPtr& b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  return a->Compare(b);
}

}  // namespace

FIIteratorBase::FIIteratorBase(FI::EntryPtr node, bool allowCycles)
    : current_(std::move(node)), allowCycles_(allowCycles) {
  frames_.reserve(kInitialFrames);
}

FIIteratorBase::FIIteratorBase(FIIteratorBase& source)
    : FIIterator(source),
      FIDisplayTables(),
      current_(source.current_),
      allowCycles_(source.allowCycles_),
      untrackedCursors_(source.untrackedCursors_) {
  frames_.reserve(std::max(source.frames_.size(), kInitialFrames));
  for (FIFrame& frame : source.frames_) frames_.push_back(FIFrame::Share(frame));
  std::vector<FI::EntryPtr> nodes;
  if (frames_.size() >= kCountedDepth) {
    nodes.reserve(frames_.size());
    for (const FIFrame& frame : frames_) nodes.push_back(frame.node);
  }
  countedNodes_ = CountFrameNodes(nodes.data(), nodes.size(), frameNodes_);
  if (source.variables_ && !source.variables_->Empty()) variables_ = source.variables_->Copy();
}

void FIIteratorBase::ForgetFrameCounts() noexcept {
  if (!countedNodes_) return;
  fi::core::EntryCounts none;
  frameNodes_.Swap(none);
  countedNodes_ = false;
}

void FIIteratorBase::DropPosition() noexcept {
  variables_.reset();
  // Newest level first, as the destructor gives them back.
  while (!frames_.empty()) frames_.pop_back();
  current_.reset();
  ForgetFrameCounts();
  untrackedCursors_ = false;
}

void FIIteratorBase::ReleaseCursors() noexcept {
  for (FIFrame& frame : frames_) {
    frame.cursor.reset();
    frame.soleCursor = false;
  }
}

void FIIteratorBase::CopyPositionOf(FIIteratorBase& source) {
  // What the copy constructor does, into the buffers this iterator already has. A level still
  // held from the last copy is kept when it is the very level source stands on (its node and
  // its variable table, which only this iterator and source share, are the same objects): it
  // only takes source's cursor again.
  variables_.reset();
  ClearTables();
  allowCycles_ = source.allowCycles_;
  const std::size_t depth = source.frames_.size();
  std::size_t kept = 0;
  while (kept < frames_.size() && kept < depth && frames_[kept].variables &&
         frames_[kept].node.get() == source.frames_[kept].node.get() &&
         frames_[kept].variables.get() == source.frames_[kept].variables.get()) {
    ++kept;
  }
  while (frames_.size() > kept) frames_.pop_back();  // newest level first, as elsewhere
  current_.reset();
  ForgetFrameCounts();
  try {
    for (std::size_t level = 0; level < kept; ++level) {
      FIFrame& from = source.frames_[level];
      from.soleCursor = false;
      frames_[level].cursor = fi::core::ShareCursor(from.cursor);
      frames_[level].soleCursor = false;
    }
    if (frames_.capacity() < depth) frames_.reserve(depth);
    for (std::size_t level = kept; level < depth; ++level) {
      frames_.push_back(FIFrame::Share(source.frames_[level]));
    }
    if (frames_.size() >= kCountedDepth) {
      fi::core::EntryCounts counts;
      for (const FIFrame& frame : frames_) counts.Add(frame.node.get());
      frameNodes_.Swap(counts);
      countedNodes_ = true;
    }
    if (source.variables_ && !source.variables_->Empty()) variables_ = source.variables_->Copy();
  } catch (...) {
    DropPosition();
    throw;
  }
  current_ = source.current_;
  untrackedCursors_ = source.untrackedCursors_;
}

FIIteratorBase::~FIIteratorBase() {
  variables_.reset();
  // Newest level first, each frame giving up its variables, cursor and node in that order.
  while (!frames_.empty()) frames_.pop_back();
  current_.reset();
}

FIIterator* FIIteratorBase::Clone() {
  return fi::core::OrFailure(nullptr, [this] { return new FIIteratorBase(*this); });
}

void fi::core::SetReferenceMaker(ReferenceMaker maker) { referenceMaker = maker; }

FIReference* FIIteratorBase::CreateReference() {
  if (referenceMaker == nullptr) return nullptr;
  return fi::core::OrFailure(nullptr, [this] { return referenceMaker(*this); });
}

bool FIIteratorBase::HasChildren() {
  if (!current_ || RevisitCheck()) return false;
  return current_->HasChildren();
}

template <class Position>
bool FIIteratorBase::Descend(Position&& position, bool acceptNoEntry, bool catchTableErrors,
                             int cursorMode) {
  if (!current_ || RevisitCheck()) return false;
  FI::ObjectPtr<FI::EntryTable> table;
  if (catchTableErrors) {
    try {
      current_->GetTable(table.Receive());
    } catch (...) {
      return false;
    }
  } else {
    current_->GetTable(table.Receive());
  }
  if (!table) return false;
  CursorPtr cursor;
  table->CreateCursor(cursor.Receive(), cursorMode);
  // A new cursor is private already; position() makes sure of it before it moves.
  bool sole = false;
  if (!cursor || !position(cursor, sole)) return false;
  FI::EntryPtr entry;
  cursor->GetCurrent(entry);
  if (!entry && !acceptNoEntry) return false;
  // The frame is made before anything moves into it, so running out of memory here leaves the
  // position as it was.
  if (countedNodes_) {
    frameNodes_.Add(current_.get());  // an extra count only makes the check compare more
  } else if (frames_.size() + 1 >= kCountedDepth) {
    fi::core::EntryCounts counts;
    for (const FIFrame& older : frames_) counts.Add(older.node.get());
    counts.Add(current_.get());
    frameNodes_.Swap(counts);
    countedNodes_ = true;
  }
  FIFrame& frame = frames_.emplace_back();
  frame.node = std::move(current_);
  frame.cursor = std::move(cursor);
  frame.soleCursor = sole;
  frame.variables = std::move(variables_);
  current_ = std::move(entry);
  return true;
}

template <class Position>
bool FIIteratorBase::MoveSibling(Position&& position, bool keepOnFailure) {
  if (frames_.empty()) return false;
  FIFrame& top = frames_.back();
  if (!top.cursor) return false;
  bool moved;
  if (keepOnFailure) {
    // Moved as a second holder, so the copy on write leaves the frame's cursor where it was.
    CursorPtr moving = fi::core::ShareCursor(top.cursor);
    bool sole = false;
    if (!moving || !position(moving, sole)) return false;
    top.cursor = std::move(moving);
    top.soleCursor = sole;
    moved = true;
  } else {
    // Moved where it stands: copy on write copies it first only when a clone shares it, so a
    // cursor nobody else sees is never copied.
    moved = position(top.cursor, top.soleCursor);
  }
  FI::EntryPtr entry;
  top.cursor->GetCurrent(entry);
  current_ = std::move(entry);
  variables_.reset();
  return moved;
}

bool FIIteratorBase::MoveToChild(int index) {
  return Descend(
      [index](CursorPtr& c, bool& sole) { return SeekPrivate(c, sole, FI::kSeekFirst, index); },
      false, true);
}

bool FIIteratorBase::MoveToFirstChild() { return MoveToChild(0); }

bool FIIteratorBase::MoveToLastChild() {
  return Descend(
      [](CursorPtr& c, bool& sole) {
        return SeekPrivate(c, sole, FI::kSeekLast, 0) || SeekPrivate(c, sole, FI::kSeekCurrent, -1);
      },
      false, false);
}

bool FIIteratorBase::MoveToChild(FI::EntryPtr child) {
  auto position = [&child](CursorPtr& c, bool& sole) {
    return SeekEntryPrivate(c, sole, FI::kSeekFirst, child);
  };
  return Descend(position, false, false);
}

bool FIIteratorBase::MoveToChild(const std::string& name) {
  return Descend(
      [&name](CursorPtr& c, bool& sole) { return SeekNamePrivate(c, sole, FI::kSeekFirst, name); },
      true, false);
}

bool FIIteratorBase::MoveToNamesake(const std::string& name, int n, bool& answered) {
  answered = false;
  return Descend(
      [&name, n, &answered](CursorPtr& c, bool& sole) {
        answered = true;
        return fi::core::SeekNamesakePrivate(c, sole, name, n);
      },
      false, false, FI::kCursorNamesakeChildren);
}

bool FIIteratorBase::MoveToNext() {
  return MoveSibling(
      [](CursorPtr& c, bool& sole) { return SeekPrivate(c, sole, FI::kSeekCurrent, 1); }, false);
}

bool FIIteratorBase::MoveToFirst() {
  return MoveSibling(
      [](CursorPtr& c, bool& sole) {
        SeekPrivate(c, sole, FI::kSeekFirst, 0);
        return true;
      },
      false);
}

bool FIIteratorBase::MoveToPrevious() {
  if (frames_.empty() || !frames_.back().cursor || frames_.back().cursor->AtBegin()) return false;
  return MoveSibling(
      [](CursorPtr& c, bool& sole) {
        SeekPrivate(c, sole, FI::kSeekCurrent, -1);
        return true;
      },
      false);
}

bool FIIteratorBase::MoveToLast() {
  return MoveSibling(
      [](CursorPtr& c, bool& sole) {
        return SeekPrivate(c, sole, FI::kSeekLast, 0) || SeekPrivate(c, sole, FI::kSeekCurrent, -1);
      },
      true);
}

bool FIIteratorBase::MoveToParent() {
  if (frames_.empty()) return false;
  PopFrame();
  return true;
}

void FIIteratorBase::PopFrame() {
  FIFrame& top = frames_.back();
  if (countedNodes_) frameNodes_.Remove(top.node.get());
  variables_ = std::move(top.variables);
  current_ = std::move(top.node);
  frames_.pop_back();
}

void FIIteratorBase::UnwindTo(std::size_t depth) {
  while (frames_.size() > depth) PopFrame();
}

bool FIIteratorBase::CountFrameNodes(const FI::EntryPtr* nodes, std::size_t size,
                                     fi::core::EntryCounts& counts) {
  if (size < kCountedDepth) return false;
  for (std::size_t i = 0; i < size; ++i) counts.Add(nodes[i].get());
  return true;
}

bool FIIteratorBase::RevisitCheck() const {
  if (allowCycles_ || frames_.empty()) return false;
  // No cursor stands on the node the iterator was made on: a link back to it is told by the
  // node itself.
  if (current_ && CompareNodes(current_, frames_.front().node) == 0) return true;
  if (frames_.size() < 2) return false;
  FI::EntryCursor* top = frames_.back().cursor.get();
  // Two cursors can stand at one position only among the same node's children, or on one
  // entry, which is then a node already on the way down: with neither, nothing repeats.
  if (top && countedNodes_ && !untrackedCursors_ &&
      frameNodes_.Count(frames_.back().node.get()) < 2 &&
      (!current_ || frameNodes_.Count(current_.get()) == 0)) {
    return false;
  }
  for (std::size_t i = frames_.size() - 1; i-- > 0;) {
    FI::EntryCursor* older = frames_[i].cursor.get();
    if (!top || !older) {
      if (!top && !older) return true;
      continue;
    }
    if (top->GetTypeInfo() == older->GetTypeInfo() && top->Compare(older) == 0) return true;
  }
  return false;
}

bool FIIteratorBase::AtFirst() {
  if (frames_.empty() || !frames_.back().cursor) return true;
  return frames_.back().cursor->AtBegin();
}

bool FIIteratorBase::AtEnd() {
  if (frames_.empty() || !frames_.back().cursor) return true;
  return frames_.back().cursor->AtEnd();
}

int FIIteratorBase::Compare(FIIterator* other) {
  if (!other || other->GetTypeInfo() != GetTypeInfo()) return -2;
  auto& that = static_cast<FIIteratorBase&>(*other);
  const std::size_t n = frames_.size();
  const std::size_t m = that.frames_.size();
  // From the deepest common level outwards: the result is the outermost difference of the run
  // of differing levels that reaches the deepest common one, or 0 when that level agrees.
  int result = 0;
  for (std::size_t j = std::min(n, m); j-- > 0;) {
    const int b = CompareNodes(frames_[j].node, that.frames_[j].node);
    if (b == 0) break;
    result = b;
  }
  if (result != 0) return result;
  if (n < m) return -1;
  if (n > m) return 1;
  return CompareNodes(current_, that.current_);
}
