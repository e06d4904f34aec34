// The shell's selection: one collection, kept informed of model changes so that it looks its
// nodes up again when the model has changed under it.
#pragma once

#include "FI.h"
#include "Console.h"
#include "Shell.h"

namespace fiq {

class SelectionBook : public ShellPart {
 public:
  explicit SelectionBook(Console& console) : console_(console) {}
  ~SelectionBook() override;

  /// Withdraws the registrations and releases the collection.
  void Finish() override;

  /// The collection, made empty on first use. Call only inside Change.
  FICollection& Collection();
  /// Replaces the collection with adopted (its reference passes to the book; null empties).
  /// Call only inside Change.
  void Replace(FICollection* adopted);
  /// Whether there is a collection (possibly empty).
  bool Exists() const { return collection_ != nullptr; }

  /// Runs work on the collection. The collection registers with the first nodes of its tree
  /// for change notices; work may change that tree (and reading it may look nodes up again),
  /// so the registrations are withdrawn before and made again after.
  template <class Work>
  auto Change(Work work) {
    Detach();
    told_ = false;
    struct Reattach {
      SelectionBook* book;
      ~Reattach() { book->Attach(); }
    } reattach{this};
    return work();
  }

 private:
  static void OnModelChanged(void* client, FINotifyType kind);
  void Attach();
  void Detach();

  Console& console_;
  FICollection* collection_ = nullptr;  // one reference held
  bool attachedInvalid_ = false;
  bool attachedDeleted_ = false;
  bool told_ = false;  // the invalidation was printed since the selection was last used
};

}  // namespace fiq
