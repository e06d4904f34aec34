// The children of a node: counted entries in order (tree children and links), with an index
// from name to ascending positions so that name seeks never scan the siblings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "XelUtils.h"

namespace FIHost::detail {

class HostNode;

/// Every operation runs under the model lock. The name index is a list of positions sorted by
/// (child name, position): the entries of one name form a block of ascending positions. It is
/// built on the first query after a run of appends and kept up to date by Insert, Remove and
/// Unindex/Reindex.
class ChildList {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  /// Lists this short are searched by a scan, which beats two binary searches over the index.
  static constexpr std::size_t kScanned = 8;

  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  std::size_t Size() const { return nodes_.size(); }
  bool Empty() const { return nodes_.empty(); }
  /// The node at a position (borrowed).
  HostNode* At(std::size_t i) const { return nodes_[i].get(); }
  /// Whether the entry at a position is a link to a node that lives elsewhere in the model.
  bool IsLink(std::size_t i) const { return linkCount_ > 0 && links_[i]; }
  std::size_t LinkCount() const { return linkCount_; }

  /// Appends; the index is rebuilt on the next query (cheap bulk loading).
  void Append(FI::ObjectPtr<HostNode> node, bool link);
  /// Inserts before index (index == Size() appends), keeping the index.
  void Insert(std::size_t index, FI::ObjectPtr<HostNode> node, bool link);
  /// Removes the entry at index and hands back its reference (drop it outside the model lock).
  FI::ObjectPtr<HostNode> Remove(std::size_t index);
  /// Puts node in place of the entry at index, which keeps its link flag, and hands back the
  /// reference it held (drop it outside the model lock). node must have the same name, so the
  /// name index stays as it is.
  FI::ObjectPtr<HostNode> Replace(std::size_t index, FI::ObjectPtr<HostNode> node);

  /// First position at or after `from` whose child has this name.
  std::size_t FindFirst(const std::string& name, std::size_t from) const;
  /// Last position whose child has this name.
  std::size_t FindLast(const std::string& name) const;
  /// Position of the n-th (from 0) child with this name.
  std::size_t FindNth(const std::string& name, std::size_t n) const;
  std::size_t CountNamed(const std::string& name) const;
  /// How many children with the same name come before this position.
  std::size_t OrdinalOf(std::size_t pos) const;
  /// First position at or after `from` holding node; LastOf: the last position holding it.
  std::size_t FindNode(const HostNode* node, std::size_t from) const;
  std::size_t LastOf(const HostNode* node) const;

  /// Renaming a child: take its positions out of the index before the name changes and put
  /// them back after.
  void Unindex(std::size_t pos);
  void Reindex(std::size_t pos);

 private:
  /// How far from its last known position FindNode looks for a node before it searches.
  static constexpr std::size_t kHintDrift = 4;

  using Positions = std::vector<std::uint32_t>;
  /// Remembers pos as where its node was found (the node's hint, for lists without links).
  std::size_t Found(std::size_t pos) const;
  const std::string& NameAt(std::uint32_t pos) const;
  void EnsureIndex() const;
  std::pair<Positions::const_iterator, Positions::const_iterator> Block(
      const std::string& name) const;
  Positions::iterator SlotOf(std::size_t pos);

  std::vector<FI::ObjectPtr<HostNode>> nodes_;
  std::vector<bool> links_;  // one flag per entry while there is a link, else empty
  std::size_t linkCount_ = 0;
  mutable Positions byName_;
  mutable bool indexed_ = true;
};

}  // namespace FIHost::detail
