// Durable references to single nodes of the host model: the FIReference interface, its listener
// callback type and the exported deleter.
#pragma once

#include <typeinfo>

#include "XelUtils.h"
#include "fi_export.h"

class FIIterator;
class FISolver;

/// A listener of a reference: called with the client pointer it was subscribed with and the kind
/// of what happened (FINotifyInvalid for deletion and invalidation listeners, FINotifyChanged for
/// change listeners).
typedef void (*FINotifyCallback)(void* client, FINotifyType kind);

/// A durable handle on one node of the host model. It keeps a private iterator standing on the
/// node, registers with the node (for its deletion) and with the nearest ancestor that accepts
/// (for changes above it), and is therefore at any moment valid (the node is known to exist),
/// stale (the node must be found again before the next use) or deleted (gone for good). A
/// reference whose node and ancestors accept no registration is untracked: it goes stale after
/// every guarded operation and finds its node again before the next one. Finding it again: while
/// the node it holds is still where it was (each node on its way down still a child of the one
/// above, whatever was inserted, renamed or removed around them), the reference stays on it;
/// only once that way is gone does it look its path up by names, keys and positions.
///
/// Guarded operations (marked below) first check the state: on a deleted reference they fail with
/// the deleted outcome; a stale one finds its node again and, when that fails, becomes deleted
/// (its deletion and invalidation listeners are told) and the operation fails with the invalid
/// outcome. Node requests write "Node deleted" or "Node invalid" into out; the other guarded
/// operations give an empty out, false or an empty pointer. Unguarded operations work on the
/// last position reached, in every state.
///
/// Made by an iterator's CreateReference or by Clone; owned by the caller, who disposes of it
/// with Delete or DeleteFIReference (never with delete while a listener of it runs). One thread at
/// a time, host notifications included.
class FI_EXPORT FIReference {
 public:
  /// Tells the deletion and invalidation listeners (FINotifyInvalid), withdraws every
  /// registration with the host and releases the iterator.
  virtual ~FIReference();

  /// A new reference to the same node, in the same state, with no listeners (the caller owns
  /// it); null when memory runs out.
  virtual FIReference* Clone() = 0;
  /// A new iterator standing where the reference stands (the caller owns it); null when memory
  /// runs out.
  virtual FIIterator* CreateIterator() = 0;
  /// The depth of the reference's position below the node its iterator was created on.
  virtual int Depth() = 0;
  /// Text views of the last position reached, as the iterator's of the same names.
  virtual const char* GetName(char* buffer, int size) = 0;
  virtual int GetNameLength() = 0;
  virtual const char* GetPath(char* buffer, int size) = 0;
  virtual int GetPathLength() = 0;
  virtual const char* GetKey(char* buffer, int size) = 0;
  virtual int GetKeyLength() = 0;
  /// Appends the listing of the variables of every outer level to out.
  virtual void DumpFrames(FIAttribute& out) = 0;
  /// Guarded. The node's attribute into out (cleared first; empty when the guard fails).
  virtual FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& out) = 0;
  /// Guarded. Forwarded to the node; "Node deleted" or "Node invalid" when the guard fails.
  virtual FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& out) = 0;
  /// The run-time type of the implementation.
  virtual const std::type_info& GetTypeInfo() = 0;
  /// Subscribes client for kind: FINotifyDeleted (told when the node is found gone),
  /// FINotifyInvalid (told when the node or an ancestor changes, and when the node is found gone)
  /// or FINotifyChanged (told when data of the node, or of the nearest accepting ancestor,
  /// changes). A client already subscribed for the kind keeps its first callback. False for a
  /// deleted reference, another kind, a null callback, or kinds 1 and 2 when neither the node nor
  /// any ancestor accepts the registration. A stale reference looks its path up again first.
  virtual bool AttachNotify(void* client, FINotifyType kind, FINotifyCallback callback) = 0;
  /// Unsubscribes client from kind; false when it was not subscribed or for another kind. Works
  /// in every state (a stale reference looks its path up again first).
  virtual bool DettachNotify(void* client, FINotifyType kind) = 0;
  /// Guarded. The node's attribute record (a reference held for the caller), or empty.
  virtual FI::ObjectPtr<FI::EntryRecord> GetEntry() = 0;
  /// Guarded. Variables of the reference's own iterator; nothing happens when the guard fails.
  virtual void SetVariable(const char* name, const char* value) = 0;
  virtual void SetVariable(const char* name, const FIAttribute& value) = 0;
  virtual void SetVariable(const FIAttribute& name, const FIAttribute& value) = 0;
  /// Guarded. value is cleared first; false when the guard fails or the variable is set nowhere.
  virtual bool GetVariable(const char* name, FIAttribute& value) = 0;
  virtual bool GetVariable(const FIAttribute& name, FIAttribute& value) = 0;
  /// The ordering of the reference's position with an iterator's (-2 for another kind of
  /// iterator or null), or with another reference's (through a temporary iterator).
  virtual int Compare(FIIterator* other) = 0;
  virtual int Compare(FIReference* other) = 0;
  virtual bool IsLess(FIIterator* other) = 0;
  virtual bool IsLess(FIReference* other) = 0;
  virtual bool IsGreater(FIIterator* other) = 0;
  virtual bool IsGreater(FIReference* other) = 0;
  virtual bool IsEqual(FIIterator* other) = 0;
  virtual bool IsEqual(FIReference* other) = 0;
  virtual bool IsNotEqual(FIIterator* other) = 0;
  virtual bool IsNotEqual(FIReference* other) = 0;
  /// Guarded. out becomes the markup of the node and its subtree (a line of 43 blanks, then the
  /// nodes from indentation 1), as the iterator's DumpTree; empty when the guard fails.
  virtual FIAttribute& DumpTree(FIAttribute& out, int mode, int count,
                                const FIAttribute* names) = 0;
  virtual FIAttribute& DumpTree(FIAttribute& out) = 0;
  /// Guarded. Forwarded to the node; "Node deleted" or "Node invalid" when the guard fails.
  virtual FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& out) = 0;
  virtual FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& out) = 0;
  /// Asks the node for its host solver of kind. False when the node has none (out untouched).
  /// For kind 1 *out receives a new solver control (an FISolverBase, owned by the caller, who
  /// disposes of it with DeleteFISolver) whose GetReference is this reference; for other kinds
  /// out is left alone. False, out untouched, when the control cannot be allocated.
  virtual bool CreateSolver(int kind, FISolver** out) = 0;
  /// Guarded. out is cleared, then receives the node's attributes as markup (see the iterator).
  virtual void DumpAttributes(FIAttribute& out, int mode, int count,
                              const FIAttribute* names) = 0;
  virtual void DumpAttributes(FIAttribute& out) = 0;
  /// Guarded. out is cleared, then receives the markup of the node and its subtree at level.
  virtual void DumpNode(FIAttribute& out, int level, int mode, int count,
                        const FIAttribute* names) = 0;
  virtual void DumpNode(FIAttribute& out, int level) = 0;
  /// Destroys the reference. Called from one of its own listeners (or while any of its
  /// operations runs), the reference is destroyed once that operation has finished with it; the
  /// listeners after the calling one are then not told about the event in progress.
  virtual void Delete() = 0;

 protected:
  FIReference() = default;
  FIReference(const FIReference&) = default;
  FIReference& operator=(const FIReference&) = default;
};

extern "C" {
/// Disposes of a reference made by this library (its Delete); null is ignored.
FI_EXPORT void DeleteFIReference(FIReference* reference);
}
