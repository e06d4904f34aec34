// Plain model paths: names separated by '.', "#n" for the n-th same-named child (from 0), ""
// for the root. Used by Find, by link targets and to write them back.
#pragma once

#include <cstddef>
#include <string>

namespace FIHost::detail {

class HostNode;

/// The node at path below root, or null. Needs the model lock.
HostNode* FindLocked(HostNode* root, const std::string& path);

/// Whether node is root or lies below it along tree parents. Needs the model lock.
bool IsUnderLocked(const HostNode* node, const HostNode* root);

/// Where node stands among its tree parent's children (its own entry, not a link to it), or
/// ChildList::npos. Needs the model lock.
std::size_t TreePositionLocked(const HostNode* node);

/// The path of node from root ("" for root itself), names joined by separator, with "#n" after
/// a name that n earlier siblings share. False when node does not lie below root. Needs the
/// model lock.
bool PathOfLocked(const HostNode* node, const HostNode* root, const std::string& separator,
                  std::string& out);

}  // namespace FIHost::detail
