// FIReferenceBase: creation, cloning, destruction, the valid/stale/deleted states, registrations
// with the host, listener tables and their delivery, and the unguarded operations.
#include "reference/FIReferenceBase.h"

#include <new>
#include <utility>

#include "FIHolders.h"
#include "foundation/EntryPoint.h"
#include "iterator/ReferenceMaker.h"

using fi::core::FIFrame;
using fi::core::FIIteratorBase;
using fi::core::FIReferenceBase;

namespace {

FIReference* MakeReference(FIIteratorBase& source) { return FIReferenceBase::Create(source); }

// Iterators make their references through this layer's maker, installed at load time.
const bool makerInstalled = (fi::core::SetReferenceMaker(&MakeReference), true);

}  // namespace

FIReferenceBase* FIReferenceBase::Create(FIIteratorBase& source) {
  if (!source.Current()) return nullptr;
  IteratorPtr iterator(static_cast<FIIteratorBase*>(source.Clone()));
  if (!iterator) throw std::bad_alloc();  // a copy is refused only for want of memory
  auto* reference = new FIReferenceBase(std::move(iterator), fi::core::PositionRecord(), kValid);
  // Nobody will report changes to an untracked reference: it records its position at once
  // and looks it up again before every guarded operation.
  InUse use(*reference);
  if (!reference->Tracked()) reference->GoStale();
  return reference;
}

FIReferenceBase::FIReferenceBase(IteratorPtr iterator, fi::core::PositionRecord record,
                                 int state)
    : iterator_(std::move(iterator)), record_(std::move(record)), state_(state) {
  // A deleted reference never registers again.
  if (state_ == kDeleted) return;
  try {
    if (AttachNode(FINotifyDeleted, onNodeDeleted)) nodeDeletion_ = true;
    if (AttachAncestors(FINotifyInvalid, onAncestorChanged)) ancestorInvalidation_ = true;
  } catch (...) {
    // The host must not keep a registration for an object that is never made.
    DropRegistrations(true);
    throw;
  }
}

FIReferenceBase::~FIReferenceBase() {
  destroying_ = true;
  ++inUse_;
  Deliver(deletionListeners_, FINotifyInvalid);
  Deliver(invalidationListeners_, FINotifyInvalid);
  if (state_ != kDeleted) {
    try {
      DropRegistrations(true);
    } catch (...) {
      // A host error cannot leave a destructor; what could be withdrawn has been.
    }
  }
  record_.Clear();
  iterator_.reset();
}

void FIReferenceBase::Delete() {
  if (destroying_) return;  // already on its way out
  if (inUse_ > 0) {
    deleteRequested_ = true;  // the operation in progress destroys it when it is done
    return;
  }
  delete this;
}

FIReference* FIReferenceBase::Clone() {
  InUse use(*this);
  return fi::core::OrFailure(nullptr, [this]() -> FIReference* {
    IteratorPtr iterator(static_cast<FIIteratorBase*>(iterator_->Clone()));
    if (!iterator) return nullptr;
    // An iterator clone carries no recorded position. A stale clone records its own from the
    // position it was cloned at, so that it looks that path up again rather than being taken
    // for deleted at its first use.
    fi::core::PositionRecord record;
    if (state_ == kStale) record.Save(*iterator);
    return new FIReferenceBase(std::move(iterator), std::move(record), state_);
  });
}

// ---- States -------------------------------------------------------------------------------

FIReferenceBase::Guard FIReferenceBase::Enter() {
  if (state_ == kDeleted) return Guard::kDeleted;
  if (state_ == kStale && !Revalidate()) return Guard::kInvalid;
  return Guard::kPass;
}

void FIReferenceBase::Leave() {
  if (!Tracked()) GoStale();
}

bool FIReferenceBase::GoStale() {
  if (state_ == kDeleted) return false;
  if (state_ == kValid) record_.Save(*iterator_);
  state_ = kStale;
  return true;
}

bool FIReferenceBase::Revalidate() {
  if (state_ == kDeleted) return false;
  if (state_ == kValid) return true;
  DropRegistrations(false);
  bool found = false;
  try {
    // The node it holds, when still where it was, is the reference's node: a lookup by names
    // and keys could land on a same-named sibling with the same keys that went in front of it.
    found = iterator_->ResettleOnHeldNodes();
    if (found) {
      record_.Clear();  // the held nodes are the position; the record is not needed
    } else {
      found = RestoreFromHeldNodes() || record_.Restore(*iterator_);
    }
  } catch (const std::bad_alloc&) {
    // Nothing was decided: the node may well be there. The reference stays stale, this use
    // fails, and the next one looks again.
    return false;
  }
  if (found) {
    RenewRegistrations();
    state_ = kValid;
    return true;
  }
  nodeDeletion_ = change_ = ancestorInvalidation_ = nodeInvalidation_ = false;
  MarkDeleted();
  return false;
}

bool FIReferenceBase::RestoreFromHeldNodes() {
  // Without the node's deletion registration nothing says the held node is still in the model:
  // the path recorded when the reference went stale is all there is to go by.
  if (!nodeDeletion_) return false;
  // The node would have reported its deletion, yet the nodes the iterator holds are no longer
  // the way down to it (a link on the way was dropped, say). They are recorded by names as the
  // model stands now: the record made at the first change reported may be out of date, since
  // later changes (a same-named sibling inserted in front, an ancestor renamed, possibly above
  // the ancestor that reports) reach a stale reference without a new record, and would lead it
  // to another node or to none.
  IteratorPtr fresh(static_cast<FIIteratorBase*>(iterator_->Clone()));
  if (!fresh) throw std::bad_alloc();  // the clone fails only for want of memory
  fi::core::PositionRecord now;
  now.Save(*fresh);
  if (!now.Restore(*fresh)) return false;  // the earlier record is tried next
  retired_.reserve(retired_.size() + 1);
  retired_.push_back(std::move(iterator_));
  iterator_ = std::move(fresh);
  record_.Clear();  // it was the replaced iterator's way down
  return true;
}

void FIReferenceBase::MarkDeleted() {
  DropRegistrations(true);
  state_ = kDeleted;
  Deliver(deletionListeners_, FINotifyInvalid);
  Deliver(invalidationListeners_, FINotifyInvalid);
}

// ---- Registrations ------------------------------------------------------------------------

bool FIReferenceBase::AttachNode(FINotifyType kind, FINotifyHandler handler) {
  const FI::EntryPtr& node = iterator_->Current();
  return node && node->AttachNotify(this, kind, handler);
}

bool FIReferenceBase::AttachAncestors(FINotifyType kind, FINotifyHandler handler) {
  const std::vector<FIFrame>& frames = iterator_->Frames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->node && it->node->AttachNotify(this, kind, handler)) return true;
  }
  return false;
}

bool FIReferenceBase::DettachNode(FINotifyType kind) {
  const FI::EntryPtr& node = iterator_->Current();
  return node && node->DettachNotify(this, kind);
}

bool FIReferenceBase::DettachAncestors(FINotifyType kind) {
  const std::vector<FIFrame>& frames = iterator_->Frames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->node && it->node->DettachNotify(this, kind)) return true;
  }
  return false;
}

void FIReferenceBase::DropRegistrations(bool clearFlags) {
  if (nodeDeletion_) {
    DettachNode(FINotifyDeleted);
    if (clearFlags) nodeDeletion_ = false;
  }
  if (nodeInvalidation_) {
    DettachNode(FINotifyInvalid);
    if (clearFlags) nodeInvalidation_ = false;
  }
  if (ancestorInvalidation_) {
    DettachAncestors(FINotifyInvalid);
    if (clearFlags) ancestorInvalidation_ = false;
  }
  if (change_) {
    if (!DettachNode(FINotifyChanged)) DettachAncestors(FINotifyChanged);
    if (clearFlags) change_ = false;
  }
}

void FIReferenceBase::RenewRegistrations() {
  if (nodeDeletion_) AttachNode(FINotifyDeleted, onNodeDeleted);
  if (nodeInvalidation_) AttachNode(FINotifyInvalid, onNodeChanged);
  if (ancestorInvalidation_) AttachAncestors(FINotifyInvalid, onAncestorChanged);
  if (change_ && !AttachNode(FINotifyChanged, onDataChanged)) {
    AttachAncestors(FINotifyChanged, onDataChanged);
  }
}

// ---- Listeners ----------------------------------------------------------------------------

bool FIReferenceBase::AttachNotify(void* client, FINotifyType kind, FINotifyCallback callback) {
  InUse use(*this);
  if (callback == nullptr) return false;  // it could never be called
  if (Enter() != Guard::kPass) return false;
  bool subscribed = false;
  switch (kind) {
    case FINotifyDeleted:
      deletionListeners_.emplace(client, callback);
      subscribed = true;
      break;
    case FINotifyInvalid:
      if (!nodeInvalidation_ && AttachNode(FINotifyInvalid, onAncestorChanged)) {
        nodeInvalidation_ = true;
      }
      if (!ancestorInvalidation_ && !nodeInvalidation_ &&
          AttachAncestors(FINotifyInvalid, onAncestorChanged)) {
        ancestorInvalidation_ = true;
      }
      if (nodeInvalidation_ || ancestorInvalidation_) {
        invalidationListeners_.emplace(client, callback);
        subscribed = true;
      }
      break;
    case FINotifyChanged:
      if (!change_ && (AttachNode(FINotifyChanged, onDataChanged) ||
                       AttachAncestors(FINotifyChanged, onDataChanged))) {
        change_ = true;
      }
      if (change_) {
        changeListeners_.emplace(client, callback);
        subscribed = true;
      }
      break;
    default:
      break;
  }
  // As after a guarded operation: an untracked reference must look its path up before its next
  // use, since nobody reports changes to it.
  Leave();
  return subscribed;
}

bool FIReferenceBase::DettachNotify(void* client, FINotifyType kind) {
  InUse use(*this);
  if (state_ == kStale) Revalidate();  // goes on whatever the answer
  bool removed = false;
  switch (kind) {
    case FINotifyDeleted:
      removed = deletionListeners_.erase(client) > 0;
      break;
    case FINotifyInvalid:
      removed = invalidationListeners_.erase(client) > 0;
      if (removed && invalidationListeners_.empty()) {
        if (nodeInvalidation_) {
          DettachNode(FINotifyInvalid);
          nodeInvalidation_ = false;
        }
        // Without the node-deletion registration the ancestor's keeps the reference tracked.
        if (ancestorInvalidation_ && nodeDeletion_) {
          DettachAncestors(FINotifyInvalid);
          ancestorInvalidation_ = false;
        }
      }
      break;
    case FINotifyChanged:
      removed = changeListeners_.erase(client) > 0;
      if (removed && changeListeners_.empty() && change_) {
        if (!DettachNode(FINotifyChanged)) DettachAncestors(FINotifyChanged);
        change_ = false;
      }
      break;
    default:
      break;
  }
  Leave();
  return removed;
}

void FIReferenceBase::Deliver(ListenerTable& table, FINotifyType kind) {
  // Each step looks the next client up afresh, so a listener may subscribe or unsubscribe
  // clients (itself included) while the table is being walked.
  auto it = table.begin();
  while (it != table.end()) {
    if (deleteRequested_ && !destroying_) return;  // the rest learn of it from the destructor
    void* const client = it->first;
    const FINotifyCallback callback = it->second;
    callback(client, kind);
    it = table.upper_bound(client);
  }
}

// ---- Host handlers ------------------------------------------------------------------------

FIReferenceBase* FIReferenceBase::FromClient(void* client) {
  if (client == nullptr) return nullptr;
  auto* reference = static_cast<FIReferenceBase*>(client);
  return reference->destroying_ ? nullptr : reference;
}

void FIReferenceBase::onNodeDeleted(void* client, FINotifyType) {
  FIReferenceBase* reference = FromClient(client);
  if (reference == nullptr) return;
  InUse use(*reference);
  if (reference->state_ != kDeleted) reference->MarkDeleted();
}

void FIReferenceBase::onAncestorChanged(void* client, FINotifyType) {
  FIReferenceBase* reference = FromClient(client);
  if (reference == nullptr) return;
  InUse use(*reference);
  if (reference->state_ == kDeleted) return;
  reference->GoStale();
  reference->Deliver(reference->invalidationListeners_, FINotifyInvalid);
}

void FIReferenceBase::onNodeChanged(void* client, FINotifyType) {
  FIReferenceBase* reference = FromClient(client);
  if (reference == nullptr) return;
  InUse use(*reference);
  if (reference->state_ == kDeleted) return;
  reference->Deliver(reference->invalidationListeners_, FINotifyInvalid);
}

void FIReferenceBase::onDataChanged(void* client, FINotifyType) {
  FIReferenceBase* reference = FromClient(client);
  if (reference == nullptr) return;
  InUse use(*reference);
  reference->Deliver(reference->changeListeners_, FINotifyChanged);
}

// ---- Unguarded operations -----------------------------------------------------------------

FIIterator* FIReferenceBase::CreateIterator() {
  InUse use(*this);
  return iterator_->Clone();
}

int FIReferenceBase::Depth() { return iterator_->Depth(); }

const char* FIReferenceBase::GetName(char* buffer, int size) {
  InUse use(*this);
  return iterator_->GetName(buffer, size);
}

int FIReferenceBase::GetNameLength() {
  InUse use(*this);
  return iterator_->GetNameLength();
}

const char* FIReferenceBase::GetPath(char* buffer, int size) {
  InUse use(*this);
  return iterator_->GetPath(buffer, size);
}

int FIReferenceBase::GetPathLength() {
  InUse use(*this);
  return iterator_->GetPathLength();
}

const char* FIReferenceBase::GetKey(char* buffer, int size) {
  InUse use(*this);
  return iterator_->GetKey(buffer, size);
}

int FIReferenceBase::GetKeyLength() {
  InUse use(*this);
  return iterator_->GetKeyLength();
}

void FIReferenceBase::DumpFrames(FIAttribute& out) { iterator_->DumpFrames(out); }

int FIReferenceBase::Compare(FIIterator* other) {
  InUse use(*this);
  return iterator_->Compare(other);
}

int FIReferenceBase::Compare(FIReference* other) {
  if (other == nullptr) return -2;
  InUse use(*this);
  FI::IteratorPtr temporary(other->CreateIterator());
  if (!temporary) return -2;
  return iterator_->Compare(temporary.get());
}

bool FIReferenceBase::CreateSolver(int kind, FISolver** out) {
  InUse use(*this);
  const FI::EntryPtr& node = iterator_->Current();
  if (!node) return false;
  FI::Solver* host = nullptr;
  if (!node->GetSolver(kind, &host)) return false;
  if (kind != 1) return true;
  if (out == nullptr) return false;  // nowhere to put a new control
  return fi::core::OrFailure(false, [&] {
    auto* control = new FISolverBase();
    control->SetSolver(host);
    control->SetReference(this);
    *out = control;
    return true;
  });
}
