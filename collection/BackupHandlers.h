// The handlers that read a CollectionBackup document, and the state of one reading.
#pragma once

#include <memory>

#include "collection/LocSequence.h"
#include "collection/SelectionList.h"
#include "xel/XelSax.h"

namespace fi::core {
class FICollectionBase;
class FICollectionElement;

/// The tree and selection list of one Restore, kept apart from the collection until the whole
/// document has been read. What is not handed over is destroyed with it.
class RestoreState {
 public:
  explicit RestoreState(FICollectionBase& owner) : owner_(owner) {}
  ~RestoreState();
  RestoreState(const RestoreState&) = delete;
  RestoreState& operator=(const RestoreState&) = delete;

  /// An element read from a Pathnode, with its place in the list (null when not selected).
  struct Made {
    FICollectionElement* element;
    LocSequence::Node* linked;
  };

  /// A root element from a top-level Pathnode. A later top-level Pathnode replaces the tree read
  /// so far, whose selected elements leave the list.
  Made MakeRoot(const SAXAttributes& attributes);
  /// A child element of parent from a nested Pathnode. A parent selected without position stops
  /// being selected once it has a child. The element is null when it could not be kept.
  Made MakeChild(const Made& parent, const SAXAttributes& attributes);

  /// Hands the tree (may be null) and its selection list over; the state is empty afterwards.
  FICollectionElement* TakeRoot(SelectionList& list);

  /// Records that the document element was a CollectionBackup.
  void MarkBackupDocument() { backupDocument_ = true; }
  /// Whether the document element read was a CollectionBackup.
  bool IsBackupDocument() const { return backupDocument_; }

 private:
  // A new element owned by the collection, named from `id`, with `loc` from `loc`.
  std::unique_ptr<FICollectionElement> MakeElement(FICollectionElement* parent,
                                                   const SAXAttributes& attributes);

  FICollectionBase& owner_;
  FICollectionElement* root_ = nullptr;
  LocSequence order_;
  bool backupDocument_ = false;
};

/// Takes "CollectionBackup" and hands its nested elements to a BackupTopNodeHandler.
class BackupRootHandler : public ElementHandler {
 public:
  explicit BackupRootHandler(RestoreState& state) : state_(state) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  RestoreState& state_;
};

/// Takes each top-level "Pathnode": the root element.
class BackupTopNodeHandler : public ElementHandler {
 public:
  explicit BackupTopNodeHandler(RestoreState& state) : state_(state) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  RestoreState& state_;
};

/// Takes each "Pathnode" nested in the one that made `parent`: a child element of it.
class BackupNodeHandler : public ElementHandler {
 public:
  BackupNodeHandler(RestoreState& state, const RestoreState::Made& parent)
      : state_(state), parent_(parent) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  RestoreState& state_;
  RestoreState::Made parent_;
};

}  // namespace fi::core
