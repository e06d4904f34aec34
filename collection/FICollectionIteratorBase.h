// FICollectionIteratorBase: walks a collection's selection list and makes requests on the node of
// the element it stands on.
#pragma once

#include "FICollection.h"

namespace fi::core {
class FICollectionBase;
class FICollectionElement;

/// The implementation of FICollectionIterator. `current_` is the element it stands on (not
/// owned; null past the end); `collection_` holds one reference.
class FICollectionIteratorBase final : public FICollectionIterator {
 public:
  /// Stands on the collection's first selected element; adds a reference to the collection.
  explicit FICollectionIteratorBase(FICollectionBase& collection);
  FICollectionIteratorBase(const FICollectionIteratorBase&) = delete;
  FICollectionIteratorBase& operator=(const FICollectionIteratorBase&) = delete;

  void Delete() override;
  bool IsValid() override { return current_ != nullptr; }
  bool First() override;
  bool Next() override;
  bool Last() override;
  bool Previous() override;
  bool AtFirst() override;
  bool AtEnd() override { return current_ == nullptr; }
  FI::ObjectPtr<FI::EntryRecord> GetEntry() override;
  FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) override;
  FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIIterator* CreateIterator() override;
  bool Insert(FIIterator* position, int where) override;
  bool InsertCollection(FICollection* other, int where) override;
  FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) override;

  /// The element it stands on (null past the end).
  FICollectionElement* Current() const { return current_; }
  /// Moves past the end; used by the collection when the element goes away.
  void Forget() { current_ = nullptr; }
  /// Insert for a position whose same-named siblings before it number ordinal (see
  /// FICollectionBase::AddPosition). Running out of memory throws, and nothing is added.
  bool InsertCounted(FIIterator* position, int where, int ordinal);

 private:
  ~FICollectionIteratorBase();

  // The element's node, or empty when there is no element.
  FI::Entry* Node() const;
  // Links a new element before or after current_.
  void Link(FICollectionElement* element, int where);

  FICollectionElement* current_ = nullptr;
  FICollectionBase* collection_;
};

}  // namespace fi::core
