// The selection's collection and its change notices.
#include "SelectionBook.h"

#include <new>

namespace fiq {

SelectionBook::~SelectionBook() { Finish(); }

// Detach runs before Release so the registrations are withdrawn while the collection still exists;
// nulling the pointer makes a later call, such as the destructor's after an explicit Finish, do
// nothing.
void SelectionBook::Finish() {
  Detach();
  if (collection_ != nullptr) collection_->Release();
  collection_ = nullptr;
}

FICollection& SelectionBook::Collection() {
  if (collection_ == nullptr) {
    collection_ = CreateFICollection();
    // A failed allocation is thrown rather than returned, and Shell::Execute turns a
    // std::bad_alloc from a command into an "out of memory" failure.
    if (collection_ == nullptr) throw std::bad_alloc();
  }
  return *collection_;
}

void SelectionBook::Replace(FICollection* adopted) {
  if (collection_ != nullptr) collection_->Release();
  collection_ = adopted;
}

void SelectionBook::Attach() {
  if (collection_ == nullptr) return;
  attachedInvalid_ = collection_->AttachNotify(this, FINotifyInvalid, OnModelChanged);
  attachedDeleted_ = collection_->AttachNotify(this, FINotifyDeleted, OnModelChanged);
}

void SelectionBook::Detach() {
  if (collection_ == nullptr) return;
  if (attachedInvalid_) collection_->DettachNotify(this, FINotifyInvalid);
  if (attachedDeleted_) collection_->DettachNotify(this, FINotifyDeleted);
  attachedInvalid_ = attachedDeleted_ = false;
}

void SelectionBook::OnModelChanged(void* client, FINotifyType) {
  auto* book = static_cast<SelectionBook*>(client);
  if (book->collection_ == nullptr) return;
  // Every notice invalidates the collection, but the line is printed once per Change, because
  // Change clears told_ and this sets it.
  book->collection_->Invalidate();
  if (book->told_) return;
  book->told_ = true;
  book->console_.Out("selection: invalidated (its nodes are looked up again at its next use)\n");
}

}  // namespace fiq
