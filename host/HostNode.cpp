// Model nodes: reading, member table, registrations.
#include "HostNode.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "AttributeRecord.h"
#include "FIHost.h"
#include "ChildCursor.h"
#include "KeyCursor.h"
#include "KeyEntry.h"
#include "SameText.h"
#include "StepText.h"

namespace FIHost {

namespace {
// Read on every cursor request of the namesake mode; set by tests and benchmarks only.
std::atomic<bool> g_offerNamesakeCursors{true};
}  // namespace

void OfferNamesakeCursors(bool offer) {
  g_offerNamesakeCursors.store(offer, std::memory_order_relaxed);
}

}  // namespace FIHost

namespace FIHost::detail {

FI::ObjectPtr<HostNode> HostNode::CreateLocked(ModelCore* core, std::string_view name,
                                               NodeAttributes attributes) {
  // The name's use is taken first so that the failure path below can hand it back; if Use itself
  // throws std::bad_alloc, the table is left as it was and nothing else has happened yet.
  const NodeNames::Entry* entry = core->names.Use(name);
  // The nothrow form lets the node's allocation failure release the name before rethrowing, so no
  // use of the name is leaked.
  auto* node = new (std::nothrow) HostNode(core, entry, std::move(attributes));
  if (node == nullptr) {
    core->names.Release(entry);
    throw std::bad_alloc();
  }
  return FI::ObjectPtr<HostNode>::Adopt(node);
}

HostNode::HostNode(ModelCore* core, const NodeNames::Entry* name,
                   NodeAttributes attributes) noexcept
    : core_(core), name_(name), attributes_(std::move(attributes)) {
  // Each notification kind is accepted and the slot hint is 0 until SetAcceptedLocked or
  // SetSlotHintLocked change these bits.
  bits_ = kAllKinds;
}

HostNode::~HostNode() {
  // The lists are moved out under the lock and destroyed after it is released, because destroying
  // a child runs this same destructor, which locks the same model mutex.
  std::unique_ptr<ChildList> children;
  std::unique_ptr<NodeExtras> extras;
  {
    // Children that outlive this node must not point back to it.
    std::lock_guard<ModelMutex> lock(Mutex());
    if (children_ != nullptr) {
      for (std::size_t i = 0; i < children_->Size(); ++i) {
        HostNode* child = children_->At(i);
        // Link entries are skipped since a linked node's parent is elsewhere, and the parent_
        // check leaves alone a child whose parent_ already names another node.
        if (!children_->IsLink(i) && child->parent_ == this) child->parent_ = nullptr;
      }
    }
    children = std::move(children_);
    extras = std::move(extras_);
    // The name's use is given back while the lock is still held, since NodeNames is only touched
    // under it.
    core_->names.Release(name_);
  }
  // The children and keys are released here, outside the lock.
}

ChildList& HostNode::MutableChildrenLocked() {
  if (children_ == nullptr) children_ = std::make_unique<ChildList>();
  return *children_;
}

NodeExtras& HostNode::MutableExtrasLocked() {
  if (extras_ == nullptr) extras_ = std::make_unique<NodeExtras>();
  return *extras_;
}

void HostNode::SetNameLocked(std::string_view name) {
  // Use comes before Release so that std::bad_alloc leaves name_ and its use untouched, and
  // renaming to the same text only moves the entry's count from 1 to 2 to 1 instead of deleting
  // and re-creating it.
  const NodeNames::Entry* entry = core_->names.Use(name);  // before the old one may go
  core_->names.Release(name_);
  name_ = entry;
}

const char* HostNode::FindAttributeLocked(std::string_view name) const {
  const std::size_t at = attributes_.Find(name);
  // Value points just past the name's NUL, so this finds the attribute by name and answers its
  // value text.
  return at == NodeAttributes::npos ? nullptr : attributes_.Value(at);
}

FIAttribute& HostNode::GetName(FIAttribute& out) {
  std::lock_guard<ModelMutex> lock(Mutex());
  // The text is copied under the lock because a concurrent rename may release this entry.
  out = name_->text;
  return out;
}

FIAttribute& HostNode::GetAttribute(const FIAttribute& name, FIAttribute& value) {
  // The text up to its first NUL, as a C string would be read.
  const std::string_view wanted(name.c_str());
  std::lock_guard<ModelMutex> lock(Mutex());
  const char* found = FindAttributeLocked(wanted);
  if (found != nullptr) {
    value = found;
  } else {
    value.Clear();
  }
  return value;
}

bool HostNode::GetEntry(FI::EntryRecord** out) {
  if (out == nullptr) return false;
  *out = AttributeRecord::Create(FI::ObjectPtr<HostNode>::Retain(this));
  return *out != nullptr;
}

bool HostNode::HasChildren() {
  std::lock_guard<ModelMutex> lock(Mutex());
  return children_ != nullptr && !children_->Empty();
}

bool HostNode::GetTable(FI::EntryTable** out) {
  if (out == nullptr) return false;
  // The reference taken here belongs to the table, and the caller gives it back through Release,
  // which is shared with the node.
  AddRef();
  *out = this;
  return true;
}

bool HostNode::AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) {
  // The kind is used as a bit index into the accepted kinds: with accepted kinds 5 (binary 101),
  // kind values 0 and 2 pass and 1 is refused.
  if (handler == nullptr || kind < FINotifyDeleted || kind > FINotifyChanged) return false;
  std::lock_guard<ModelMutex> lock(Mutex());
  if ((AcceptedLocked() & (1u << kind)) == 0) return false;
  return MutableExtrasLocked().registrations.Attach(client, kind, handler);
}

bool HostNode::DettachNotify(void* client, FINotifyType kind) {
  std::lock_guard<ModelMutex> lock(Mutex());
  // Detaching from a node that has no extras answers false without allocating them.
  return extras_ != nullptr && extras_->registrations.Detach(client, kind);
}

void HostNode::SetDisplay(FI::Display* display) {
  // Stored atomically so that BoundDisplay can read it without the model lock.
  display_.store(display, std::memory_order_relaxed);
}

bool HostNode::GetSolver(int kind, FI::Solver** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  // The only kind served is 1; the core answers false when it cannot give a solver.
  if (kind != 1) return false;
  return core_->GetSolver(out);
}

bool HostNode::CreateCursor(FI::EntryCursor** out, int mode) {
  if (out == nullptr) return false;
  *out = nullptr;
  // The flag is read on every call, so OfferNamesakeCursors takes effect for the next request.
  const bool namesakes = mode == FI::kCursorNamesakeChildren &&
                         g_offerNamesakeCursors.load(std::memory_order_relaxed);
  if (mode == FI::kCursorChildren || namesakes) {
    // One cursor class serves both modes, so that their cursors compare and clone as one.
    *out = new (std::nothrow) ChildCursor(FI::ObjectPtr<HostNode>::Retain(this), 0);
  } else if (mode == FI::kCursorKeyEntries) {
    *out = new (std::nothrow) KeyCursor(FI::ObjectPtr<HostNode>::Retain(this), 0);
  }
  // Answers false for an unknown mode, for namesake requests while they are switched off, or when
  // allocation fails; each cursor holds its own reference to the node and starts at position 0.
  return *out != nullptr;
}

bool HostNode::Resolve(const char* text, FIAttribute& path, const char** rest) {
  path.Clear();
  if (text == nullptr) {
    if (rest != nullptr) *rest = nullptr;
    return false;
  }
  const LeadingStep step = SplitLeadingStep(text);
  bool named = false;
  {
    std::lock_guard<ModelMutex> lock(Mutex());
    if (extras_ != nullptr) {
      // Aliases are searched first, so an alias shadows a child of the same name; the first alias
      // with a matching name wins.
      for (const NodeAlias& alias : extras_->aliases) {
        if (alias.name == step.name) {
          path = alias.path;
          named = true;
          break;
        }
      }
    }
    // An empty step never matches a child; on a match the path is the step's text exactly as
    // written in text.
    if (!named && !step.name.empty() && children_ != nullptr &&
        children_->FindFirst(step.name, 0) != ChildList::npos) {
      path = std::string(text, step.length);
      named = true;
    }
  }
  // Nothing is consumed when the step names nothing.
  if (rest != nullptr) *rest = named ? step.rest : text;
  return named;
}

}  // namespace FIHost::detail
