// Model changes and their notifications.
#include "ModelEdits.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "Deliveries.h"
#include "ModelPath.h"
#include "XelUtils.h"

namespace FIHost::detail {
namespace {

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Digits, '-' and '.' may follow the first byte but cannot start a name, so "a1" passes and "1a"
// does not.
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Moves every link entry of node into dropped; returns how many.
std::size_t DropLinks(HostNode& node, std::vector<FI::ObjectPtr<HostNode>>& dropped) {
  // A node that has no child list, or whose list holds no links, is skipped without a scan.
  ChildList* children = node.ChildrenLocked();
  if (children == nullptr || children->LinkCount() == 0) return 0;
  std::size_t count = 0;
  // Scanning from the end keeps the indices still to visit valid after each Remove. For links at 1
  // and 3 of 4 entries, 3 is removed first, then 1.
  for (std::size_t i = children->Size(); i > 0; --i) {
    if (children->IsLink(i - 1)) {
      dropped.push_back(children->Remove(i - 1));
      ++count;
    }
  }
  return count;
}

// The level of node's element in a saved model document: 1 for the root's <Model>, one more
// per node below it. Needs the model lock.
std::size_t SavedLevelLocked(const HostNode* node) {
  // Each ancestor adds one level: a node two steps below the root is at level 3.
  std::size_t level = 1;
  for (const HostNode* up = node->ParentLocked(); up != nullptr; up = up->ParentLocked()) ++level;
  return level;
}

// How many levels of elements Save writes for top's subtree, top's own element counting as
// the first: one per node along tree children, and one more inside a node that has keys,
// aliases or links (their elements). Needs the model lock.
std::size_t SavedLevelsLocked(HostNode* top) {
  std::size_t deepest = 0;
  // Each pending node carries its own level. For example, a top whose one tree child has a key
  // gives: top at 1, child at 2, and the child's key elements at 3, so 3 is returned.
  std::vector<std::pair<HostNode*, std::size_t>> pending{{top, 1}};
  while (!pending.empty()) {
    const auto [node, level] = pending.back();
    pending.pop_back();
    const NodeExtras* extras = node->ExtrasLocked();
    const ChildList* children = node->ChildrenLocked();
    // Link targets are not pushed; a link only adds one inner level to the node that holds it.
    bool inner = extras != nullptr && (!extras->keys.empty() || !extras->aliases.empty());
    for (std::size_t i = 0; children != nullptr && i < children->Size(); ++i) {
      if (children->IsLink(i)) {
        inner = true;
      } else {
        pending.emplace_back(children->At(i), level + 1);
      }
    }
    deepest = std::max(deepest, inner ? level + 1 : level);
  }
  return deepest;
}

}  // namespace

bool IsAttributeName(const std::string& name) {
  // The first byte must be a name start. The loop then checks every byte, the first included,
  // against the wider IsNameChar set, so "x:y" and "_a.b" pass while "" and "name" fail.
  if (name.empty() || name == "name" || !IsNameStart(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  for (char c : name) {
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsDocumentText(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes below 0x20 are tested, so 0x7F and bytes from 0x80 up pass.
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
  }
  return true;
}

EditResult SetNodeAttribute(HostNode& node, const std::string& name, const FIAttribute& value,
                            const FIAttribute* expected) {
  // Both checks run before the lock is taken, so a refused edit never waits for it.
  if (!IsAttributeName(name)) return EditResult::kRefused;
  // The whole text form: a NUL inside would otherwise cut the value short without a word.
  const std::string text(value.c_str(), static_cast<std::size_t>(value.stvallen()));
  if (!IsDocumentText(text)) return EditResult::kBadValue;
  Deliveries deliveries;
  {
    std::lock_guard<ModelMutex> lock(node.Mutex());
    NodeAttributes& attributes = node.AttributesLocked();
    const std::size_t found = attributes.Find(name);
    if (expected != nullptr) {
      // A null expected matches only an absent attribute; a non-null expected matches only a
      // present value that compares equal. A mismatch returns inside the block, and the lock_guard
      // releases the lock with nothing queued.
      const bool matches =
          expected->IsNull()
              ? found == NodeAttributes::npos
              : found != NodeAttributes::npos &&
                    FIAttribute(attributes.Value(found)).compare(*expected) == 0;
      if (!matches) return EditResult::kMismatch;
    }
    attributes.Set(name, text);
    // The notification is only queued here. Handlers run at Deliver, after the lock is released,
    // because the model lock is never held while a handler runs.
    deliveries.AddWithAncestors(&node, FINotifyChanged);
  }
  deliveries.Deliver();
  return EditResult::kDone;
}

bool InsertNode(HostNode& parent, const FI::ObjectPtr<HostNode>& child, int index,
                std::size_t links, std::string& error) {
  Deliveries deliveries;
  {
    std::lock_guard<ModelMutex> lock(parent.Mutex());
    ModelCore& core = *parent.Core();
    // IsUnderLocked walks parent links up to the root. After DetachModel the root is null, and no
    // node is then under it, so every insert fails here.
    if (!IsUnderLocked(&parent, core.root)) {
      error = "the parent node is not in the model";
      return false;
    }
    const ChildList* existing = parent.ChildrenLocked();
    const std::size_t size = existing != nullptr ? existing->Size() : 0;
    // With 3 children, indices 0 to 3 and -1 are accepted; 4 and -2 are refused.
    if (index < -1 || (index >= 0 && static_cast<std::size_t>(index) > size)) {
      error = "index " + std::to_string(index) + " is out of range (0 to " +
              std::to_string(size) + ", or -1 to append)";
      return false;
    }
    // Save must never write a document that LoadModel refuses as too deeply nested.
    constexpr std::size_t kMaxLevels = SAXContentHandlerImpl::kMaxDepth;
    // The parent's own level plus the subtree's depth gives the deepest saved element. A parent at
    // level 3 taking a two-level subtree reaches level 5, which must not exceed kMaxLevels.
    if (SavedLevelLocked(&parent) + SavedLevelsLocked(child.get()) > kMaxLevels) {
      error = "the saved model would nest elements deeper than " + std::to_string(kMaxLevels) +
              " levels";
      return false;
    }
    // links is the count the caller supplies. Only when it is nonzero is the subtree walked to
    // confirm that every link target is still under the root.
    if (links > 0) {
      bool stale = false;
      WalkTreeLocked(child.get(), [&](HostNode* node) {
        const ChildList* children = node->ChildrenLocked();
        for (std::size_t i = 0; children != nullptr && i < children->Size(); ++i) {
          if (children->IsLink(i) && !IsUnderLocked(children->At(i), core.root)) stale = true;
        }
      });
      if (stale) {
        error = "a link target is no longer in the model";
        return false;
      }
    }
    parent.MutableChildrenLocked().Insert(index < 0 ? size : static_cast<std::size_t>(index), child,
                                          false);
    child->SetParentLocked(&parent);
    // Counting the subtree's links here is what makes RemoveNode and RenameNode scan for links
    // later.
    core.linkSlots += links;
    deliveries.AddWithAncestors(&parent, FINotifyInvalid);
  }
  deliveries.Deliver();
  return true;
}

bool RemoveNode(HostNode& node) {
  // Declared before the lock: the dropped references are released after it.
  std::vector<FI::ObjectPtr<HostNode>> dropped;
  Deliveries deliveries;
  {
    std::lock_guard<ModelMutex> lock(node.Mutex());
    ModelCore& core = *node.Core();
    HostNode* parent = node.ParentLocked();
    // The root has no parent, so it can never be removed.
    if (parent == nullptr || !IsUnderLocked(&node, core.root)) return false;
    // TreePositionLocked finds the node's own tree entry in the parent's list, not an entry that
    // links to it.
    const std::size_t pos = TreePositionLocked(&node);
    if (pos == ChildList::npos) return false;

    // Deleted notifications for the whole subtree are queued while it is still attached; then
    // Invalid is queued for the parent and its ancestors.
    WalkTreeLocked(&node, [&](HostNode* n) { deliveries.Add(n, FINotifyDeleted); });
    std::unordered_set<HostNode*> seen;
    deliveries.AddWithAncestors(parent, FINotifyInvalid, seen);

    // The owning reference goes into dropped, so the node is not destroyed while the lock is held;
    // a node's destructor takes that lock.
    dropped.push_back(parent->ChildrenLocked()->Remove(pos));
    node.SetParentLocked(nullptr);

    // When the model holds no links, both scans below are skipped.
    if (core.linkSlots > 0) {
      // The removed subtree keeps no links: a detached node can then never be part of a cycle,
      // and no link can lead to a node that is not in the model.
      core.linkSlots -= DropLinksBelowLocked(&node, dropped);
      // The subtree is already detached, so this walk covers only the rest of the model. It drops
      // each link whose target is the removed node or anything below it.
      WalkTreeLocked(core.root, [&](HostNode* n) {
        ChildList* children = n->ChildrenLocked();
        if (children == nullptr || children->LinkCount() == 0) return;
        bool changed = false;
        for (std::size_t i = children->Size(); i > 0; --i) {
          if (children->IsLink(i - 1) && IsUnderLocked(children->At(i - 1), &node)) {
            dropped.push_back(children->Remove(i - 1));
            --core.linkSlots;
            changed = true;
          }
        }
        if (changed) deliveries.AddWithAncestors(n, FINotifyInvalid, seen);
      });
    }
  }
  deliveries.Deliver();
  return true;
}

bool RenameNode(HostNode& node, const std::string& name) {
  // Checked before the lock, so a rejected name leaves the model untouched.
  if (name.empty() || !IsDocumentText(name)) return false;
  Deliveries deliveries;
  {
    std::lock_guard<ModelMutex> lock(node.Mutex());
    ModelCore& core = *node.Core();
    // Every list that holds the node (its parent's, and those of nodes linking to it) has it
    // indexed under the old name.
    struct Holder {
      HostNode* owner;
      std::vector<std::size_t> positions;
    };
    std::vector<Holder> holders;
    // One list can hold the node several times, as its tree entry and as links, so every position
    // is recorded.
    auto collect = [&](HostNode* owner) {
      const ChildList* children = owner->ChildrenLocked();
      if (children == nullptr) return;
      Holder holder{owner, {}};
      for (std::size_t pos = children->FindNode(&node, 0); pos != ChildList::npos;
           pos = children->FindNode(&node, pos + 1)) {
        holder.positions.push_back(pos);
      }
      if (!holder.positions.empty()) holders.push_back(std::move(holder));
    };
    if (node.ParentLocked() != nullptr) collect(node.ParentLocked());
    // Without links in the model, or for a node outside it, only the parent's list can hold the
    // node.
    if (core.linkSlots > 0 && IsUnderLocked(&node, core.root)) {
      WalkTreeLocked(core.root, [&](HostNode* n) {
        const ChildList* children = n->ChildrenLocked();
        // The parent was already collected above; skipping it here keeps its positions from being
        // listed twice.
        if (n != node.ParentLocked() && children != nullptr && children->LinkCount() > 0) {
          collect(n);
        }
      });
    }
    // The lists index entries by name, so each position is unindexed before the rename and
    // reindexed after it.
    for (const Holder& holder : holders) {
      for (std::size_t pos : holder.positions) holder.owner->ChildrenLocked()->Unindex(pos);
    }
    node.SetNameLocked(name);
    for (const Holder& holder : holders) {
      for (std::size_t pos : holder.positions) holder.owner->ChildrenLocked()->Reindex(pos);
    }
    std::unordered_set<HostNode*> seen;
    deliveries.AddWithAncestors(&node, FINotifyInvalid, seen);
    for (const Holder& holder : holders) {
      deliveries.AddWithAncestors(holder.owner, FINotifyInvalid, seen);
    }
  }
  deliveries.Deliver();
  return true;
}

void SetAcceptedKinds(HostNode& node, unsigned kinds) {
  // This sends no notification.
  std::lock_guard<ModelMutex> lock(node.Mutex());
  node.SetAcceptedLocked(kinds);
}

std::size_t DropLinksBelowLocked(HostNode* top, std::vector<FI::ObjectPtr<HostNode>>& dropped) {
  std::size_t count = 0;
  // Only tree children are descended, via WalkTreeLocked; the links found at each node are
  // appended to dropped.
  WalkTreeLocked(top, [&](HostNode* n) { count += DropLinks(*n, dropped); });
  return count;
}

void DetachModel(ModelCore& core, std::vector<FI::ObjectPtr<HostNode>>& dropped) {
  // The lock is taken here. The caller releases dropped after this returns, outside the lock.
  std::lock_guard<ModelMutex> lock(core.Mutex());
  if (core.root != nullptr && core.linkSlots > 0) {
    core.linkSlots -= DropLinksBelowLocked(core.root, dropped);
  }
  // With a null root, IsUnderLocked is false for every node, so later inserts and removals in this
  // model fail.
  core.root = nullptr;
}

}  // namespace FIHost::detail
