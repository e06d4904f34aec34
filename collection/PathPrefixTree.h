// PathPrefixNode: the leading parts of selection paths already resolved during one load, so that
// paths sharing a beginning resolve it once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class FIIterator;

namespace fi::core {

/// One resolved leading part. Its iterator stands where the keys on the way from the root lead;
/// the root's iterator is the caller's and is not owned. Each key is one step as the resolution
/// consumed it, without the full stop that separates it from the next step.
class PathPrefixNode {
 public:
  PathPrefixNode(FIIterator* iterator, bool ownsIterator)
      : iterator_(iterator), ownsIterator_(ownsIterator) {}
  /// Destroys the subtree (without one call level per tree level) and the owned iterators.
  ~PathPrefixNode();
  PathPrefixNode(const PathPrefixNode&) = delete;
  PathPrefixNode& operator=(const PathPrefixNode&) = delete;

  /// The position of a path text below this node: an iterator owned by the tree, or null when
  /// the text names nothing. A text that ends on a part already resolved gives that part's
  /// iterator again. A known part is reused only where a step ends: after "S1" the text "S10.T"
  /// resolves "S10" afresh, and "S1.T" continues below "S1".
  FIIterator* Lookup(std::string_view text);

 private:
  using Children = std::map<std::string, PathPrefixNode*, std::less<>>;

  // The child whose key is the longest that the text begins with and that ends where the text
  // ends or at a full stop in it; children_.end() when there is none.
  Children::const_iterator Match(std::string_view text) const;

  FIIterator* iterator_;
  bool ownsIterator_;
  Children children_;  // owned
  // Room for every node below this one, made as they are added, so that the destructor's work
  // list needs no memory: a tree may be dropped because memory ran out.
  std::vector<PathPrefixNode*> teardown_;
  std::size_t below_ = 0;  // nodes below this one
};

}  // namespace fi::core
