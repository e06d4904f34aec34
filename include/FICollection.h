// Collections: ordered selections of model nodes that survive model changes, their iterator, the
// backup text and the loaders that build a collection from a selection document or a node's
// children.
#pragma once

#include <typeinfo>

#include "fi_export.h"
#include "FIIterator.h"
#include "XelUtils.h"

class FICollectionIterator;

/// An ordered selection of nodes of the host model. It is kept as a tree of elements that mirrors
/// the model from one root element down to every selected node; the selected elements form the
/// selection list, the order in which the collection is read and numbered. Every element
/// remembers its node's name, its position among same-named siblings and its key values, so the
/// node is found again after the model changed (Refresh) or after the collection was restored
/// from backup text.
///
/// Reference-counted: CreateFICollection and the loaders hand out one reference, the caller's;
/// every collection iterator holds one more. There is no deleter: Release the last reference.
/// One thread at a time per collection and its iterators.
class FI_EXPORT FICollection {
 public:
  /// Adds a reference; returns the new count.
  virtual int AddRef() = 0;
  /// Drops a reference; at 0 the collection is destroyed. Returns the new count.
  virtual int Release() = 0;
  /// The run-time type of the implementation.
  virtual const std::type_info& GetTypeInfo() = 0;
  /// A new iterator (the caller deletes it with its Delete) on the first selected element. It
  /// holds a reference on this collection.
  virtual FICollectionIterator* CreateIterator() = 0;
  /// Marks the collection stale: the next GetEntry or CreateIterator of one of its iterators
  /// looks every node up again first.
  virtual void Invalidate() = 0;
  /// Looks every element's node up again from the root down, by name, same-name position and key
  /// values; clears the stale mark. A node not found leaves its element without a node.
  virtual void Refresh() = 0;
  /// Number of selected elements.
  virtual int GetCount() = 0;
  /// Does nothing; returns c.
  virtual FIAttribute& Reserved(const FIAttribute& a, const FIAttribute& b, FIAttribute& c) = 0;
  /// For the selected elements in list order, out[i] receives the i-th element's attribute name
  /// (null for an element without a node). out must have room for GetCount() values; a null out
  /// is ignored.
  virtual void GetValues(const FIAttribute& name, FIAttribute* out) = 0;
  /// Writes values[i] to the attribute name of the i-th selected element where the current value
  /// differs, through the node's NodeRequestA (options passed through). values must hold
  /// GetCount() values. Result receives the message of the last element that gave one; it is
  /// null when none did. Returns result.
  virtual FIAttribute& SetValues(const FIAttribute& name, const FIAttribute* values,
                                 const FIAttribute& options, FIAttribute& result) = 0;
  /// Replaces out with the backup text (a CollectionBackup document, read back by Restore) and
  /// returns it. Never fails; a collection without elements gives the header and the end tag
  /// only. Elements whose nodes have unique names and no key entries are written by name alone.
  virtual FIAttribute& Backup(FIAttribute& out) = 0;
  /// Replaces the collection's content with the one read from backup text, anchored at the
  /// anchor iterator's top node, and looks every node up again. Returns 0 on success (also for
  /// a document without elements), else a failure status (SAXStatus) and the collection is left
  /// exactly as it was:
  /// - the reader's failure status for text that is not a well-formed document, or too deep;
  /// - SAX_WRONG_DOCUMENT for a well-formed document whose document element is not
  ///   CollectionBackup (a model or selection document, say);
  /// - SAX_INVALID_ARGUMENT for a null text or an anchor that is not one of this library's
  ///   iterators; SAX_NO_MEMORY when memory runs out while reading.
  /// (Memory running out while the nodes are looked up again leaves the collection empty.)
  ///
  /// Each Pathnode element of the text names one node by its `id`; `loc` gives its place in the
  /// selection. Where a name alone would find another node, Backup also writes `keys`, the key
  /// values of a node with key entries (joined by ',', each byte outside printable ASCII and
  /// each of % , ~ " ' & < > written as '%' and two hex digits, a null value as '~'), or
  /// `ordinal`, the number of same-named siblings before a node without key entries; such a
  /// node is found again only with those key values, or at that ordinal. A Pathnode with
  /// neither (text written before backups recorded them) finds the first same-named node.
  virtual int Restore(FIIterator* anchor, const char* text) = 0;
  /// Registers handler for client on the first node of the first-child chain below the root
  /// that accepts it (the root's own node is never asked). False when none does.
  virtual bool AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) = 0;
  /// Unregisters client along the same chain; true at the first node that answers true.
  virtual bool DettachNotify(void* client, FINotifyType kind) = 0;
  /// The 0-based list position of the iterator's position; -1 when it is not selected.
  virtual int IndexOf(FIIterator* position) = 0;
  /// Empties the collection: no elements, no root.
  virtual void Clear() = 0;
  /// Takes the iterator's position out of the selection, and drops the elements that are then
  /// neither selected nor ancestors of selected ones. False when the position is not selected.
  virtual bool Remove(FIIterator* position) = 0;
  /// As Remove, for the element at a 0-based list position; false for a position outside the
  /// list.
  virtual bool RemoveAt(int index) = 0;
  /// A new iterator (the caller owns it) on the root element's node, with no frames and the
  /// revisit check off; null when the collection has no root.
  virtual FIIterator* CreateRootIterator() = 0;

 protected:
  FICollection() = default;
  ~FICollection() = default;
  FICollection(const FICollection&) = default;
  FICollection& operator=(const FICollection&) = default;
};

/// Walks the selection list of a collection and reads, writes and inserts at the element it
/// stands on. Requests are made on the element's node with the collection's display part bound
/// (except NodeRequestB and NodeRequestC); on no element they answer "No element exists under
/// this node" (NodeRequestA) or "No element under this node" (the other result-bearing
/// requests). The iterator has no element past the end, on an empty collection, or when the
/// element's node was not found again.
///
/// Made by FICollection::CreateIterator; destroyed with Delete. Holds a reference on its
/// collection. Removing or clearing the element it stands on through the collection moves it to
/// the end.
class FI_EXPORT FICollectionIterator {
 public:
  /// Drops the reference on the collection and destroys the iterator.
  virtual void Delete() = 0;
  /// Whether it stands on an element (not at the end).
  virtual bool IsValid() = 0;
  /// To the first selected element; false when there is none.
  virtual bool First() = 0;
  /// To the next selected element; false (at the end) when there is none or there was no
  /// element.
  virtual bool Next() = 0;
  /// To the last selected element; false when there is none.
  virtual bool Last() = 0;
  /// To the previous selected element (from the end: the last one); false when there is none.
  virtual bool Previous() = 0;
  /// Whether it stands on the first selected element (true on an empty collection).
  virtual bool AtFirst() = 0;
  /// Whether it stands past the end.
  virtual bool AtEnd() = 0;
  /// The attribute record of the element's node (looked up again first when the collection is
  /// stale); empty with no element.
  virtual FI::ObjectPtr<FI::EntryRecord> GetEntry() = 0;
  /// The node's attribute into value; cleared with no element. Returns value.
  virtual FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) = 0;
  virtual FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) = 0;
  /// A new iterator (the caller owns it) standing on the element's node, descended from the
  /// root element's node through the element's ancestors; null with no element.
  virtual FIIterator* CreateIterator() = 0;
  /// Adds the position of an iterator of this library: where 1 before the current element (at
  /// the end when past the end), any other value after it (at the front when past the end).
  /// Does not move. A position already in the collection's tree (selected, or as an ancestor of
  /// a selected one), or on no node, adds nothing. True, except for a null or foreign iterator
  /// and when memory runs out (nothing is added then).
  virtual bool Insert(FIIterator* position, int where) = 0;
  /// Adds the selected elements of another collection that this one has not selected, in the
  /// other's order, before (where 1) or after the current element as Insert does. The other
  /// collection is left as it was. True, except for a null or foreign collection and when memory
  /// runs out (nothing is added then).
  virtual bool InsertCollection(FICollection* other, int where) = 0;
  virtual FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) = 0;
  virtual FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) = 0;

 protected:
  FICollectionIterator() = default;
  ~FICollectionIterator() = default;
  FICollectionIterator(const FICollectionIterator&) = default;
  FICollectionIterator& operator=(const FICollectionIterator&) = default;
};

extern "C" {
/// A new empty collection holding one reference (the caller's); null when memory runs out.
FI_EXPORT FICollection* CreateFICollection();
/// A new collection of the positions that the paths of a selection document (Selection, Items,
/// Item, Path) name, resolved from base, in document order. Paths that name nothing are
/// skipped. Null when the text is not a well-formed document or its document element is not
/// Selection (CreateFICollectionFromXelcfWithStatus tells which). base is not moved.
FI_EXPORT FICollection* CreateFICollectionFromXelcf(FIIterator* base, const char* text);
/// As CreateFICollectionFromXelcf; status (may be null) receives why there is no collection:
/// SAX_OK with a collection; else the reader's failure status for text that is not a
/// well-formed document, SAX_WRONG_DOCUMENT for a document element other than Selection,
/// SAX_INVALID_ARGUMENT for a null text, SAX_NO_MEMORY when memory runs out.
FI_EXPORT FICollection* CreateFICollectionFromXelcfWithStatus(FIIterator* base, const char* text,
                                                             int* status);
/// A new collection of every child of the node base stands on, the last child first (empty for
/// a node without children). base is not moved; null when memory runs out.
FI_EXPORT FICollection* CreateFICollectionFromChildren(FIIterator* base);
}
