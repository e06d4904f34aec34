// Children of a node with their name index.
#include "ChildList.h"

#include <algorithm>
#include <utility>

#include "HostNode.h"
#include "SameText.h"

namespace FIHost::detail {

// No bounds check: pos must be a current position, and the child's name is read under the model
// lock.
const std::string& ChildList::NameAt(std::uint32_t pos) const { return nodes_[pos]->NameLocked(); }

void ChildList::EnsureIndex() const {
  // The index is built lazily here, from const queries, which is why byName_ and indexed_ are
  // mutable.
  if (indexed_) return;
  byName_.resize(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
  // Stable by position within each name because positions start ascending.
  std::stable_sort(byName_.begin(), byName_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return NameAt(a) < NameAt(b);
  });
  indexed_ = true;
}

std::pair<ChildList::Positions::const_iterator, ChildList::Positions::const_iterator>
ChildList::Block(const std::string& name) const {
  EnsureIndex();
  // Example: names b, a, b give the index 1, 0, 2; Block("b") is the range holding positions 0 and
  // 2.
  auto lo = std::lower_bound(byName_.cbegin(), byName_.cend(), name,
                             [this](std::uint32_t p, const std::string& n) { return NameAt(p) < n; });
  auto hi = std::upper_bound(lo, byName_.cend(), name,
                             [this](const std::string& n, std::uint32_t p) { return n < NameAt(p); });
  return {lo, hi};
}

ChildList::Positions::iterator ChildList::SlotOf(std::size_t pos) {
  const std::string& name = NameAt(static_cast<std::uint32_t>(pos));
  // Searching by the pair (name, position) finds the exact slot; the result is end() when pos is
  // not indexed under its child's current name.
  auto it = std::lower_bound(byName_.begin(), byName_.end(), pos,
                             [&](std::uint32_t p, std::size_t wanted) {
                               const int c = NameAt(p).compare(name);
                               return c < 0 || (c == 0 && p < wanted);
                             });
  return it != byName_.end() && *it == pos ? it : byName_.end();
}

void ChildList::Append(FI::ObjectPtr<HostNode> node, bool link) {
  // A link's node is left with its hint untouched; only tree children record their position.
  if (!link) node->SetSlotHintLocked(nodes_.size());
  // The first link creates links_, with false for every entry already there, so it stays one flag
  // per entry.
  if (link && linkCount_ == 0) links_.assign(nodes_.size(), false);
  nodes_.push_back(std::move(node));
  if (link || linkCount_ > 0) links_.push_back(link);
  if (link) ++linkCount_;
  // Appends drop the index; EnsureIndex rebuilds it on the next query.
  indexed_ = false;
  byName_.clear();
}

void ChildList::Insert(std::size_t index, FI::ObjectPtr<HostNode> node, bool link) {
  // An index past the end is clamped, which appends.
  if (index > nodes_.size()) index = nodes_.size();
  if (!link) node->SetSlotHintLocked(index);
  const bool appending = index == nodes_.size();
  // Nothing below throws once both have room; the index grows geometrically, as the list does.
  if (indexed_ && byName_.capacity() <= nodes_.size()) {
    // Example: 8 entries with capacity 8 reserve 16.
    byName_.reserve(std::max<std::size_t>(nodes_.size() + 1, 2 * byName_.capacity()));
  }
  if (link && linkCount_ == 0) links_.assign(nodes_.size(), false);
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
  if (link || linkCount_ > 0) links_.insert(links_.begin() + static_cast<std::ptrdiff_t>(index), link);
  if (link) ++linkCount_;
  // An unbuilt index is left unbuilt; the next query builds it with this entry.
  if (!indexed_) return;
  if (!appending) {  // no position lies at or after the end: appends stay O(log n)
    for (std::uint32_t& p : byName_) {
      if (p >= index) ++p;
    }
  }
  // Example: a, b indexed 0, 1; inserting another a at 1 shifts b's position to 2, then Reindex
  // puts 1 after 0 in a's block: 0, 1, 2.
  Reindex(index);
}

FI::ObjectPtr<HostNode> ChildList::Remove(std::size_t index) {
  // Unindex goes first: SlotOf reads the name at index, which is gone after the erase.
  if (indexed_) Unindex(index);
  FI::ObjectPtr<HostNode> node = std::move(nodes_[index]);
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
  if (linkCount_ > 0) {
    if (links_[index]) --linkCount_;
    links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(index));
    // With no link left, links_ is emptied, back to the linkless layout that IsLink and Append
    // expect.
    if (linkCount_ == 0) links_.clear();
  }
  if (indexed_) {
    // Later positions move down by one; the removed position is no longer in the index.
    for (std::uint32_t& p : byName_) {
      if (p > index) --p;
    }
  }
  return node;
}

FI::ObjectPtr<HostNode> ChildList::Replace(std::size_t index, FI::ObjectPtr<HostNode> node) {
  nodes_[index].swap(node);
  return node;
}

void ChildList::Unindex(std::size_t pos) {
  if (!indexed_) return;
  auto it = SlotOf(pos);
  if (it != byName_.end()) byName_.erase(it);
}

void ChildList::Reindex(std::size_t pos) {
  if (!indexed_) return;
  const std::string& name = NameAt(static_cast<std::uint32_t>(pos));
  auto it = std::lower_bound(byName_.begin(), byName_.end(), pos,
                             [&](std::uint32_t p, std::size_t wanted) {
                               const int c = NameAt(p).compare(name);
                               return c < 0 || (c == 0 && p < wanted);
                             });
  // Must follow the name change (or the insertion and the shift of later positions), so the slot
  // is found under the name now at pos.
  byName_.insert(it, static_cast<std::uint32_t>(pos));
}

std::size_t ChildList::FindFirst(const std::string& name, std::size_t from) const {
  // Stepping through same-named siblings asks from the next position, which usually holds the
  // next one: answered without searching the index.
  if (from < nodes_.size() && SameText(nodes_[from]->NameLocked(), name)) return from;
  if (nodes_.size() <= kScanned) {
    for (std::size_t i = from; i < nodes_.size(); ++i) {
      if (SameText(nodes_[i]->NameLocked(), name)) return i;
    }
    return npos;
  }
  auto [lo, hi] = Block(name);
  // A block's positions ascend, so a binary search finds the first one at or after from.
  auto it = std::lower_bound(lo, hi, from, [](std::uint32_t p, std::size_t f) { return p < f; });
  return it == hi ? npos : *it;
}

std::size_t ChildList::FindLast(const std::string& name) const {
  if (nodes_.size() <= kScanned) {
    // Counts down from Size() - 1 to 0 without underflowing.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
      if (SameText(nodes_[i]->NameLocked(), name)) return i;
    }
    return npos;
  }
  auto [lo, hi] = Block(name);
  return lo == hi ? npos : *(hi - 1);
}

std::size_t ChildList::FindNth(const std::string& name, std::size_t n) const {
  auto [lo, hi] = Block(name);
  // Always through the index, whatever the list's length.
  return n < static_cast<std::size_t>(hi - lo) ? lo[static_cast<std::ptrdiff_t>(n)] : npos;
}

std::size_t ChildList::CountNamed(const std::string& name) const {
  auto [lo, hi] = Block(name);
  return static_cast<std::size_t>(hi - lo);
}

std::size_t ChildList::OrdinalOf(std::size_t pos) const {
  auto [lo, hi] = Block(NameAt(static_cast<std::uint32_t>(pos)));
  return static_cast<std::size_t>(
      std::lower_bound(lo, hi, pos, [](std::uint32_t p, std::size_t f) { return p < f; }) - lo);
}

std::size_t ChildList::FindNode(const HostNode* node, std::size_t from) const {
  if (node == nullptr) return npos;
  // Without links a node stands at one position at most: near where it was last found, unless
  // many siblings went in front of it or away since.
  if (linkCount_ == 0) {
    const std::size_t hint = node->SlotHintLocked();
    // Checks the hint, then hint+1 and hint-1, out to 4 either side; drift > hint stops the
    // downward step before it wraps below 0.
    for (std::size_t drift = 0; drift <= kHintDrift; ++drift) {
      std::size_t pos = hint + drift;
      if (pos >= nodes_.size() || nodes_[pos].get() != node) {
        if (drift == 0 || drift > hint) continue;
        pos = hint - drift;
        if (pos >= nodes_.size() || nodes_[pos].get() != node) continue;
      }
      // A node found before from returns npos at once: without links it stands nowhere else.
      return pos >= from ? Found(pos) : npos;
    }
  }
  if (nodes_.size() <= kScanned) {
    for (std::size_t i = from; i < nodes_.size(); ++i) {
      if (nodes_[i].get() == node) return Found(i);
    }
    return npos;
  }
  // Only positions whose child has the node's name can hold it, so only that block is walked.
  auto [lo, hi] = Block(node->NameLocked());
  for (auto it = std::lower_bound(lo, hi, from, [](std::uint32_t p, std::size_t f) { return p < f; });
       it != hi; ++it) {
    if (nodes_[*it].get() == node) return Found(*it);
  }
  return npos;
}

std::size_t ChildList::Found(std::size_t pos) const {
  // With links one node can stand at several positions, so no hint is kept.
  if (linkCount_ == 0) nodes_[pos]->SetSlotHintLocked(pos);
  return pos;
}

std::size_t ChildList::LastOf(const HostNode* node) const {
  if (node == nullptr) return npos;
  auto [lo, hi] = Block(node->NameLocked());
  for (auto it = hi; it != lo;) {
    --it;
    if (nodes_[*it].get() == node) return *it;
  }
  return npos;
}

}  // namespace FIHost::detail
