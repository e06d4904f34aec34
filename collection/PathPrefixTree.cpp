// PathPrefixNode: lookup of selection paths through the already-resolved leading parts.
#include "collection/PathPrefixTree.h"

#include <memory>
#include <vector>

#include "FIIterator.h"
#include "collection/CollectionHolders.h"
#include "iterator/FIIteratorBase.h"

using fi::core::FIIteratorBase;

namespace fi::core {

PathPrefixNode::~PathPrefixNode() {
  // The work list never holds more than the nodes below, for which teardown_ has room.
  std::vector<PathPrefixNode*> pending = std::move(teardown_);
  pending.clear();
  auto takeChildren = [&pending](PathPrefixNode& node) {
    for (auto& entry : node.children_) pending.push_back(entry.second);
    node.children_.clear();
  };
  takeChildren(*this);
  while (!pending.empty()) {
    PathPrefixNode* node = pending.back();
    pending.pop_back();
    takeChildren(*node);
    delete node;
  }
  if (ownsIterator_) DeleteFIIterator(iterator_);
}

PathPrefixNode::Children::const_iterator PathPrefixNode::Match(std::string_view text) const {
  // Keys that are prefixes of text sort at or before it, longer ones later; so the search goes
  // backwards from the last key not after text.
  auto it = children_.upper_bound(text);
  while (it != children_.begin()) {
    --it;
    const std::string& key = it->first;
    std::size_t common = 0;
    while (common < key.size() && common < text.size() && key[common] == text[common]) ++common;
    if (common == key.size()) {
      if (key.size() == text.size() || text[key.size()] == '.') return it;
      continue;  // a prefix that ends inside a step: only shorter keys can still match
    }
    // Every matching key before this one is at most `common` long, so none sorts after the
    // first `common` characters of text.
    it = children_.upper_bound(text.substr(0, common));
  }
  return children_.end();
}

FIIterator* PathPrefixNode::Lookup(std::string_view text) {
  PathPrefixNode* node = this;
  std::string remaining(text);
  for (;;) {
    auto known = node->Match(remaining);
    if (known != node->children_.end()) {
      // Ending on a known part names the position resolved for it before. It is handed back
      // like any other: adding it again, or adding an ancestor of an added position, adds
      // nothing, while a part resolved on the way to a path that failed further down is added.
      const std::size_t length = known->first.size();
      node = known->second;
      if (length == remaining.size()) return node->iterator_;
      remaining.erase(0, length + 1);
      continue;
    }
    if (node->iterator_ == nullptr) return nullptr;
    const char* rest = nullptr;
    // This library's iterators report running out of memory (as std::bad_alloc), which the
    // loader turns into no collection rather than a path passed over.
    auto* own = dynamic_cast<FIIteratorBase*>(node->iterator_);
    IteratorHolder found(own != nullptr ? own->ResolveAliasOrThrow(remaining.c_str(), &rest)
                                        : node->iterator_->ResolveAlias(remaining.c_str(), &rest));
    if (!found) return nullptr;
    const char* begin = remaining.c_str();
    // What the resolution consumed; a resolution that consumed nothing (or answered a position
    // outside the text) cannot bring the lookup further.
    if (rest != nullptr && (rest <= begin || rest > begin + remaining.size())) return nullptr;
    const std::size_t consumed =
        rest == nullptr ? remaining.size() : static_cast<std::size_t>(rest - begin);
    std::string key = remaining.substr(0, consumed);
    if (rest != nullptr && !key.empty() && key.back() == '.') key.pop_back();
    if (teardown_.capacity() < below_ + 1) {
      teardown_.reserve(teardown_.capacity() > below_ ? teardown_.capacity() * 2 : below_ + 8);
    }
    auto slot = node->children_.emplace(std::move(key), nullptr);
    if (slot.second) {
      try {
        slot.first->second = new PathPrefixNode(found.get(), true);
      } catch (...) {
        node->children_.erase(slot.first);
        throw;
      }
      static_cast<void>(found.release());  // owned by the new node
      ++below_;
    }
    node = slot.first->second;
    if (rest == nullptr) return node->iterator_;
    remaining.erase(0, consumed);
  }
}

}  // namespace fi::core
