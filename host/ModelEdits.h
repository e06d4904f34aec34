// Changes to a model with the notifications they send. Each takes the model lock, changes the
// model, releases the lock and then calls the handlers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HostNode.h"

namespace FIHost::detail {

/// Attribute names a model document can carry: XML names (bytes 0x80-0xFF count as letters)
/// other than "name", which is the node's name.
bool IsAttributeName(const std::string& name);

/// Whether a model document can carry text as a name or attribute value: it may hold no NUL
/// and no control character other than tab, line feed and carriage return.
bool IsDocumentText(const std::string& text);

/// kRefused: the name is no attribute name; kBadValue: the value's text is no document text.
enum class EditResult { kDone, kMismatch, kRefused, kBadValue };

/// Sets attribute `name` of node to the text of value, appending it when new; kind 2 to the
/// node and every ancestor. With expected: only when the current value compares equal to it (a
/// null expected: only when the attribute is absent), else kMismatch and nothing sent.
/// kRefused for a name IsAttributeName rejects, kBadValue for a value whose text (all of it,
/// with any NUL it holds) IsDocumentText rejects: stored, it could not be saved and read back.
EditResult SetNodeAttribute(HostNode& node, const std::string& name, const FIAttribute& value,
                            const FIAttribute* expected = nullptr);

/// Attaches a detached subtree under parent at index (-1 appends) and counts its links; kind 1
/// to the parent and every ancestor. Fails (error set) when parent is not in the model, the
/// index is out of range, the saved model would then nest its elements deeper than a model
/// document may (SAXContentHandlerImpl::kMaxDepth), or a link of the subtree leads to a node no
/// longer in the model.
bool InsertNode(HostNode& parent, const FI::ObjectPtr<HostNode>& child, int index,
                std::size_t links, std::string& error);

/// Detaches node with its subtree: kind 0 to the node and every node below it, then kind 1 to
/// the parent and every ancestor. Links that lead into the subtree, and the subtree's own
/// links, are dropped (kind 1 to each node that loses one, and its ancestors), so that only
/// nodes of the model hold links. False for the root or a node not in the model.
bool RemoveNode(HostNode& node);

/// Renames node: kind 1 to the node, its parent and every ancestor, and to every node that
/// holds a link to it (with its ancestors). False for an empty name or one IsDocumentText
/// rejects.
bool RenameNode(HostNode& node, const std::string& name);

/// Sets the notification kinds node accepts (bit k for kind k).
void SetAcceptedKinds(HostNode& node, unsigned kinds);

/// Moves every link entry of top's tree into dropped (release them outside the lock) and
/// returns how many. Needs the model lock.
std::size_t DropLinksBelowLocked(HostNode* top, std::vector<FI::ObjectPtr<HostNode>>& dropped);

/// Drops every link of the model and forgets its root, when the model goes away, so its nodes
/// form no cycle. The dropped references are handed back for release outside the lock.
void DetachModel(ModelCore& core, std::vector<FI::ObjectPtr<HostNode>>& dropped);

/// Calls visit(node) for node and every node below it along tree children (not links), parents
/// before children; visit may change the node's links. Needs the model lock.
template <class Visit>
void WalkTreeLocked(HostNode* top, Visit visit) {
  std::vector<HostNode*> pending{top};
  while (!pending.empty()) {
    HostNode* node = pending.back();
    pending.pop_back();
    visit(node);
    const ChildList* children = node->ChildrenLocked();
    if (children == nullptr) continue;
    for (std::size_t i = children->Size(); i > 0; --i) {
      if (!children->IsLink(i - 1)) pending.push_back(children->At(i - 1));
    }
  }
}

}  // namespace FIHost::detail
