// FICollectionBase: the collection, its element tree, selection list and display part.
#pragma once

#include <vector>

#include "FICollection.h"
#include "FIFoundation.h"
#include "collection/SelectionList.h"
#include "xel/FIModel.h"
#include "xel/RefCounted.h"

namespace fi::core {
class FICollectionElement;
class FICollectionIteratorBase;
class FIIteratorBase;

/// The implementation of FICollection. It owns the element tree through `root`; the selection
/// list (`list_`) links the selected elements and owns nothing. The display part is handed to a
/// node while a collection iterator makes a request on it.
///
/// Elements hold one reference on their node each; the tree is destroyed without recursion
/// (FICollectionElement's destructor), and every walk over it here uses an explicit stack.
class FICollectionBase final
    : public FI::RefCounted<FICollectionBase, FICollection, FI::PlainCount>,
      public FIDisplayTables {
 public:
  /// Empty, not stale, one reference (the caller's).
  FICollectionBase();
  FICollectionBase(const FICollectionBase&) = delete;
  FICollectionBase& operator=(const FICollectionBase&) = delete;

  // AddRef and Release (FI::RefCounted): the last Release destroys the collection.
  const std::type_info& GetTypeInfo() override { return typeid(FICollectionBase); }
  FICollectionIterator* CreateIterator() override;
  void Invalidate() override { stale_ = true; }
  void Refresh() override;
  int GetCount() override { return list_.count; }
  FIAttribute& Reserved(const FIAttribute& a, const FIAttribute& b, FIAttribute& c) override;
  void GetValues(const FIAttribute& name, FIAttribute* out) override;
  FIAttribute& SetValues(const FIAttribute& name, const FIAttribute* values,
                         const FIAttribute& options, FIAttribute& result) override;
  FIAttribute& Backup(FIAttribute& out) override;
  int Restore(FIIterator* anchor, const char* text) override;
  bool AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) override;
  bool DettachNotify(void* client, FINotifyType kind) override;
  int IndexOf(FIIterator* position) override;
  void Clear() override;
  bool Remove(FIIterator* position) override;
  bool RemoveAt(int index) override;
  FIIterator* CreateRootIterator() override;

  /// The selected element of an iterator's position, or null.
  FICollectionElement* Find(const FIIteratorBase& position) const;
  /// Grafts an iterator's position into the tree. Returns the new (not yet selected) element, or
  /// null when the position is already in the tree or the iterator stands on no node.
  FICollectionElement* AddPosition(const FIIteratorBase& position);
  /// AddPosition for a position whose same-named siblings before it are known to number
  /// ordinal: a new element for a node without key entries takes that ordinal instead of
  /// counting its siblings again.
  FICollectionElement* AddPosition(const FIIteratorBase& position, int ordinal);
  /// Brings source's tree in and rewrites source's list to hold this collection's counterparts
  /// of source's selected elements that were not selected here yet (see InsertCollection).
  void Merge(FICollectionBase& source);

  /// The selection list and its root.
  fi::core::SelectionList& List() { return list_; }
  FICollectionElement* Root() const { return root_; }
  bool IsStale() const { return stale_; }
  /// Whether e is selected in this collection.
  bool IsSelected(const FICollectionElement* e) const { return list_.Holds(e); }
  /// The display handed to nodes during the iterators' requests.
  FI::Display* OwnDisplay() { return static_cast<FIDisplayTables*>(this); }

  /// Live iterators register so that removing their element moves them to the end.
  void Register(FICollectionIteratorBase* iterator);
  void Unregister(FICollectionIteratorBase* iterator);

  /// Replaces the whole content by a tree and list built elsewhere (both owned by this
  /// collection's elements from now on).
  void Adopt(FICollectionElement* root, const fi::core::SelectionList& list);

 private:
  friend class FI::RefCounted<FICollectionBase, FICollection, FI::PlainCount>;
  ~FICollectionBase() override;
  // The last reference has gone (the interface's destructor is not virtual).
  static void DestroyLast(FICollectionBase* collection);

  // Unlinks a selected element and prunes from it.
  void RemoveSelected(FICollectionElement* element);
  // Destroys element and then each ancestor in turn while it is neither selected nor has
  // children; null is ignored.
  void Prune(FICollectionElement* element);
  // A new element below parent for node, named from the node, inserted and captured.
  FICollectionElement* MakeChild(FICollectionElement* parent, const FI::EntryPtr& node,
                                 const int* ordinal);
  // The tree part of Merge; every element it makes is appended to made.
  void MergeTrees(FICollectionBase& source, std::vector<FICollectionElement*>& made);
  // Destroys the tree and empties the list.
  void DropContent();
  // Restore below the anchor's top node; running out of memory throws and leaves the
  // collection empty (once the document was read) or as it was (before).
  int RestoreFrom(FI::EntryPtr top, const char* text);
  // Iterators standing on element (or on any element when element is null) move to the end.
  void ForgetPositions(const FICollectionElement* element);

  FICollectionElement* root_ = nullptr;
  fi::core::SelectionList list_;
  bool stale_ = false;
  std::vector<FICollectionIteratorBase*> iterators_;
};

}  // namespace fi::core
