// Finding nodes by plain path and writing a node's path.
#include "ModelPath.h"

#include <algorithm>
#include <vector>

#include "HostNode.h"

namespace FIHost::detail {
namespace {

// Splits "name#n" into name and count when everything after the last '#' is digits; any other
// text is a name with count 0. False for a count too large to be a position.
bool SplitStep(const std::string& step, std::string& name, std::size_t& count) {
  const std::size_t hash = step.rfind('#');
  count = 0;
  if (hash == std::string::npos || hash + 1 == step.size() ||
      !std::all_of(step.begin() + static_cast<std::ptrdiff_t>(hash) + 1, step.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    name = step;
    return true;
  }
  const std::string digits = step.substr(hash + 1);
  if (digits.size() > 9) return false;
  name = step.substr(0, hash);
  count = std::stoul(digits);
  return true;
}

// Where node stands among its tree parent's children (the tree entry, not a link to it).
std::size_t TreePosition(const ChildList& siblings, const HostNode* node) {
  for (std::size_t pos = siblings.FindNode(node, 0); pos != ChildList::npos;
       pos = siblings.FindNode(node, pos + 1)) {
    if (!siblings.IsLink(pos)) return pos;
  }
  return ChildList::npos;
}

}  // namespace

std::size_t TreePositionLocked(const HostNode* node) {
  const HostNode* parent = node->ParentLocked();
  if (parent == nullptr || parent->ChildrenLocked() == nullptr) return ChildList::npos;
  return TreePosition(*parent->ChildrenLocked(), node);
}

HostNode* FindLocked(HostNode* root, const std::string& path) {
  HostNode* node = root;
  if (node == nullptr || path.empty()) return node;
  std::string name;
  std::size_t start = 0;
  while (node != nullptr) {
    const std::size_t dot = path.find('.', start);
    const std::string step = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    std::size_t count = 0;
    if (!SplitStep(step, name, count)) return nullptr;
    const ChildList* children = node->ChildrenLocked();
    const std::size_t pos = children != nullptr ? children->FindNth(name, count) : ChildList::npos;
    node = pos != ChildList::npos ? children->At(pos) : nullptr;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return node;
}

bool IsUnderLocked(const HostNode* node, const HostNode* root) {
  for (; node != nullptr; node = node->ParentLocked()) {
    if (node == root) return true;
  }
  return false;
}

bool PathOfLocked(const HostNode* node, const HostNode* root, const std::string& separator,
                  std::string& out) {
  std::vector<std::string> steps;
  for (; node != root; node = node->ParentLocked()) {
    const HostNode* parent = node->ParentLocked();
    if (parent == nullptr || parent->ChildrenLocked() == nullptr) return false;
    const ChildList& siblings = *parent->ChildrenLocked();
    const std::size_t pos = TreePosition(siblings, node);
    if (pos == ChildList::npos) return false;
    std::string step = node->NameLocked();
    const std::size_t ordinal = siblings.OrdinalOf(pos);
    // A name that itself ends in "#digits" gets its count written out, even 0.
    std::string name;
    std::size_t count = 0;
    const bool misread = !SplitStep(step, name, count) || name != step;
    if (ordinal > 0 || misread) step += "#" + std::to_string(ordinal);
    steps.push_back(std::move(step));
  }
  out.clear();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (it != steps.rbegin()) out += separator;
    out += *it;
  }
  return true;
}

}  // namespace FIHost::detail
