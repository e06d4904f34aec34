// A model node: name, text attributes in document order, key entries, children (tree children
// and links), aliases and notification registrations. The node is also its own member table.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "ChildList.h"
#include "HostEntry.h"
#include "HostNodeAttributes.h"
#include "HostNodeNames.h"
#include "ModelCore.h"
#include "NotifyList.h"

namespace FIHost::detail {

class KeyEntry;

struct NodeAlias {
  std::string name;
  std::string path;
};

/// The parts few nodes have, allocated on first use so that plain nodes stay small.
struct NodeExtras {
  std::vector<FI::ObjectPtr<KeyEntry>> keys;
  std::vector<NodeAlias> aliases;
  NotifyList registrations;
};

/// Client operations take the model lock themselves. The members named ...Locked are for the
/// host's own code and need the lock held (Core()->Mutex()).
class HostNode final : public HostEntry, public FI::EntryTable {
 public:
  /// Bits of the notification kinds a new node accepts (all three).
  static constexpr unsigned kAllKinds = 7;

  /// A new detached node with one reference. Needs the model lock (the name goes into the
  /// model's names); the attributes are the node's from now on.
  static FI::ObjectPtr<HostNode> CreateLocked(ModelCore* core, std::string_view name,
                                              NodeAttributes attributes = NodeAttributes());
  /// The node when entry is a host node, else null (without a dynamic_cast: this runs once per
  /// sibling on the walks that compare entries).
  static HostNode* From(FI::Entry* entry) {
    if (entry == nullptr) return nullptr;
    if (typeid(*entry) == typeid(HostNode)) return static_cast<HostNode*>(entry);
    return dynamic_cast<HostNode*>(entry);
  }

  // Counting is shared by the node and its table.
  int AddRef() override { return HostEntry::AddRef(); }
  int Release() override { return HostEntry::Release(); }

  FIAttribute& GetName(FIAttribute& out) override;
  /// Null when absent. "name" is not an attribute (the name is GetName's).
  FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) override;
  FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  /// A new attribute record over the node's attributes (always given).
  bool GetEntry(FI::EntryRecord** out) override;
  bool HasChildren() override;
  /// The node itself is its table (one more reference on the node).
  bool GetTable(FI::EntryTable** out) override;
  bool AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) override;
  bool DettachNotify(void* client, FINotifyType kind) override;
  FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  void SetDisplay(FI::Display* display) override;
  /// Kind 1: the model's solver (not counted). Any other kind, or a node whose model is gone:
  /// false with *out null.
  bool GetSolver(int kind, FI::Solver** out) override;

  /// Mode 2: a cursor over the children; mode 1: over the key entries; both start on the first.
  bool CreateCursor(FI::EntryCursor** out, int mode) override;
  /// The leading step of text: an alias of this node or the name of a child.
  bool Resolve(const char* text, FIAttribute& path, const char** rest) override;

  ModelCore* Core() const { return core_.get(); }
  ModelMutex& Mutex() const { return core_->Mutex(); }
  /// The display bound by SetDisplay (may be null).
  FI::Display* BoundDisplay() const { return display_.load(std::memory_order_relaxed); }

  const std::string& NameLocked() const { return name_->text; }
  /// May throw std::bad_alloc, which leaves the name as it was.
  void SetNameLocked(std::string_view name);
  /// The tree parent; null for the root and for removed nodes. Links do not set it.
  HostNode* ParentLocked() const { return parent_; }
  void SetParentLocked(HostNode* parent) { parent_ = parent; }
  NodeAttributes& AttributesLocked() { return attributes_; }
  const NodeAttributes& AttributesLocked() const { return attributes_; }
  /// The value of an attribute, or null.
  const char* FindAttributeLocked(std::string_view name) const;
  /// Null while the node has never had a child.
  ChildList* ChildrenLocked() const { return children_.get(); }
  ChildList& MutableChildrenLocked();
  /// Null while the node has no keys, aliases or registrations.
  NodeExtras* ExtrasLocked() const { return extras_.get(); }
  NodeExtras& MutableExtrasLocked();
  unsigned AcceptedLocked() const { return bits_ & kAllKinds; }
  void SetAcceptedLocked(unsigned kinds) { bits_ = (bits_ & ~kAllKinds) | (kinds & kAllKinds); }
  /// Where the node stood when its parent's list last found it: only a hint, checked before use
  /// (0 when the position does not fit). Kept in the bits above the accepted kinds.
  std::size_t SlotHintLocked() const { return bits_ >> kHintShift; }
  void SetSlotHintLocked(std::size_t pos) {
    const std::uint32_t hint = pos < (std::size_t{1} << (32 - kHintShift)) ? static_cast<std::uint32_t>(pos) : 0;
    bits_ = (bits_ & kAllKinds) | (hint << kHintShift);
  }

 private:
  HostNode(ModelCore* core, const NodeNames::Entry* name, NodeAttributes attributes) noexcept;
  ~HostNode() override;

  static constexpr unsigned kHintShift = 3;  // above the bits of kAllKinds

  CoreRef core_;
  HostNode* parent_ = nullptr;
  std::atomic<FI::Display*> display_{nullptr};
  const NodeNames::Entry* name_;  // one use of the model's entry
  NodeAttributes attributes_;
  std::unique_ptr<ChildList> children_;
  std::unique_ptr<NodeExtras> extras_;
};

}  // namespace FIHost::detail
