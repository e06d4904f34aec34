// FIReferenceBase: the reference implementation with its state, host registrations, listener
// tables and the guard that every guarded operation runs.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "FIReference.h"
#include "FISolver.h"
#include "iterator/FIIteratorBase.h"
#include "locate/PositionRecord.h"

namespace fi::core {

/// The implementation of FIReference (see there for the client's view).
///
/// Lifetime: every entry point that can reach the host or a listener holds the reference "in
/// use" (a depth count). Delete while in use, from a listener or from a host notification
/// delivered during one of its operations, only marks the reference; it is destroyed when the
/// outermost operation has finished with it, exactly once. Delete during destruction (from a
/// listener told by the destructor) is ignored. Host handlers arriving while the reference is
/// being destroyed are ignored.
///
/// A reference that outlives its model keeps the nodes it stands on (and their tree) alive
/// through its counted iterator, answers from them as they were when the model went away, and
/// withdraws its registrations from them when destroyed; the host reports nothing on teardown,
/// so it is not marked deleted.
class FIReferenceBase final : public FIReference {
 public:
  enum State { kValid = 0, kStale = 1, kDeleted = 2 };

  /// A new reference on source's current node (a private clone of source); null when source
  /// stands on no node. Running out of memory throws std::bad_alloc.
  static FIReferenceBase* Create(FIIteratorBase& source);

  ~FIReferenceBase() override;
  FIReferenceBase(const FIReferenceBase&) = delete;
  FIReferenceBase& operator=(const FIReferenceBase&) = delete;

  FIReference* Clone() override;
  FIIterator* CreateIterator() override;
  int Depth() override;
  const char* GetName(char* buffer, int size) override;
  int GetNameLength() override;
  const char* GetPath(char* buffer, int size) override;
  int GetPathLength() override;
  const char* GetKey(char* buffer, int size) override;
  int GetKeyLength() override;
  void DumpFrames(FIAttribute& out) override;
  FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& out) override;
  FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& out) override;
  const std::type_info& GetTypeInfo() override { return typeid(FIReferenceBase); }
  bool AttachNotify(void* client, FINotifyType kind, FINotifyCallback callback) override;
  bool DettachNotify(void* client, FINotifyType kind) override;
  FI::ObjectPtr<FI::EntryRecord> GetEntry() override;
  void SetVariable(const char* name, const char* value) override;
  void SetVariable(const char* name, const FIAttribute& value) override;
  void SetVariable(const FIAttribute& name, const FIAttribute& value) override;
  bool GetVariable(const char* name, FIAttribute& value) override;
  bool GetVariable(const FIAttribute& name, FIAttribute& value) override;
  int Compare(FIIterator* other) override;
  int Compare(FIReference* other) override;
  bool IsLess(FIIterator* other) override { return Compare(other) < 0; }
  bool IsLess(FIReference* other) override { return Compare(other) < 0; }
  bool IsGreater(FIIterator* other) override { return Compare(other) > 0; }
  bool IsGreater(FIReference* other) override { return Compare(other) > 0; }
  bool IsEqual(FIIterator* other) override { return Compare(other) == 0; }
  bool IsEqual(FIReference* other) override { return Compare(other) == 0; }
  bool IsNotEqual(FIIterator* other) override { return Compare(other) != 0; }
  bool IsNotEqual(FIReference* other) override { return Compare(other) != 0; }
  FIAttribute& DumpTree(FIAttribute& out, int mode, int count,
                        const FIAttribute* names) override;
  FIAttribute& DumpTree(FIAttribute& out) override { return DumpTree(out, 0, 0, nullptr); }
  FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& out) override;
  FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& out) override;
  FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& out) override;
  FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& out) override;
  FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& out) override;
  FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& out) override;
  FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& out) override;
  FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& out) override;
  bool CreateSolver(int kind, FISolver** out) override;
  void DumpAttributes(FIAttribute& out, int mode, int count, const FIAttribute* names) override;
  void DumpAttributes(FIAttribute& out) override { DumpAttributes(out, 0, 0, nullptr); }
  void DumpNode(FIAttribute& out, int level, int mode, int count,
                const FIAttribute* names) override;
  void DumpNode(FIAttribute& out, int level) override { DumpNode(out, level, 0, 0, nullptr); }
  void Delete() override;

  /// The state: kValid, kStale or kDeleted.
  int StateOf() const { return state_; }

  /// Host handlers, registered with the reference as client; a null client is ignored.
  /// The node reported its deletion: the reference is marked deleted.
  static void onNodeDeleted(void* client, FINotifyType kind);
  /// An ancestor (or the node, for an AttachNotify registration) changed: the reference goes
  /// stale and tells its invalidation listeners.
  static void onAncestorChanged(void* client, FINotifyType kind);
  /// The node changed (registration renewed by revalidation): invalidation listeners are told.
  static void onNodeChanged(void* client, FINotifyType kind);
  /// Data changed: change listeners are told, whatever the state.
  static void onDataChanged(void* client, FINotifyType kind);

 private:
  using ListenerTable = std::map<void*, FINotifyCallback, fi::detail::ClientAddressLess>;
  using IteratorPtr = std::unique_ptr<FIIteratorBase>;

  // How the guard of a guarded operation ended.
  enum class Guard { kPass, kDeleted, kInvalid };

  // Holds the reference in use for the length of one operation; the outermost one destroys a
  // reference whose Delete was requested meanwhile. Nothing may touch the reference after the
  // holder has gone.
  class InUse {
   public:
    explicit InUse(FIReferenceBase& reference) : reference_(reference) { ++reference_.inUse_; }
    ~InUse() {
      if (--reference_.inUse_ > 0) return;
      reference_.retired_.clear();
      if (reference_.deleteRequested_ && !reference_.destroying_) delete &reference_;
    }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

   private:
    FIReferenceBase& reference_;
  };

  // Registers with the node and the nearest accepting ancestor (construction and Clone); record
  // is the position recorded for a stale reference.
  FIReferenceBase(IteratorPtr iterator, fi::core::PositionRecord record, int state);

  // The validation guard: its first two steps, and its last step.
  Guard Enter();
  void Leave();
  bool Tracked() const { return nodeDeletion_ || ancestorInvalidation_; }
  // Records the position and becomes stale; false for a deleted reference.
  bool GoStale();
  // Makes a stale reference valid again: on the nodes it holds while they are still the way
  // down, else by looking its path up by names and keys; false (and deleted) when neither works.
  bool Revalidate();
  // For a reference whose node reports its deletion, when the held nodes are no longer the way
  // down: finds them again by their names as they are now, and stands the iterator there; false
  // (iterator untouched) when that fails.
  bool RestoreFromHeldNodes();
  // Drops every registration, clears the flags, becomes deleted and tells the listeners.
  void MarkDeleted();
  // Withdraws every registration whose flag is set; with clearFlags, clears each flag too.
  void DropRegistrations(bool clearFlags);
  // Renews every registration whose flag is set, on the node and ancestors as they now are.
  void RenewRegistrations();
  // Registers with the node, or asks the ancestors from the parent upwards until one accepts.
  bool AttachNode(FINotifyType kind, FINotifyHandler handler);
  bool AttachAncestors(FINotifyType kind, FINotifyHandler handler);
  bool DettachNode(FINotifyType kind);
  bool DettachAncestors(FINotifyType kind);
  // Calls every listener of table with kind, in client order; stops when Delete is requested.
  void Deliver(ListenerTable& table, FINotifyType kind);
  // The node requests: out receives the failure text, or what request() returns.
  template <class Request>
  FIAttribute& Forward(FIAttribute& out, Request&& request);
  // The reference behind a host handler's client pointer, or null when it must be ignored.
  static FIReferenceBase* FromClient(void* client);

  IteratorPtr iterator_;
  // The position recorded by names when the reference went stale; found again by Revalidate.
  fi::core::PositionRecord record_;
  // Iterators replaced while an operation of the reference was running (a listener made the
  // reference look its node up again): an outer operation may still be inside one of them, so
  // they go when the reference is idle again.
  std::vector<IteratorPtr> retired_;
  int state_ = kValid;
  bool nodeDeletion_ = false;
  bool change_ = false;
  bool ancestorInvalidation_ = false;
  bool nodeInvalidation_ = false;
  ListenerTable deletionListeners_;
  ListenerTable changeListeners_;
  ListenerTable invalidationListeners_;
  // Number of operations of this reference in progress (0: idle).
  int inUse_ = 0;
  bool deleteRequested_ = false;
  bool destroying_ = false;
};

}  // namespace fi::core
