// Holding named references and turning their notifications into lines of output.
#include "ReferenceBook.h"

#include <algorithm>

namespace fiq {
namespace {

std::string PathOf(FIReference& reference) {
  const int length = reference.GetPathLength();
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  reference.GetPath(&text[0], length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

ReferenceBook::~ReferenceBook() { Finish(); }

void ReferenceBook::Finish() {
  for (auto& held : held_) Release(*held);
  held_.clear();
}

const char* ReferenceBook::StateName(State state) {
  switch (state) {
    case State::kValid:
      return "valid";
    case State::kStale:
      return "stale";
    case State::kDeleted:
      return "deleted";
  }
  return "?";
}

ReferenceBook::Held* ReferenceBook::Add(const std::string& name, FIReference* reference) {
  if (Find(name) != nullptr) return nullptr;
  auto held = std::make_unique<Held>();
  held->name = name;
  held->reference = reference;
  held->book = this;
  reference->AttachNotify(held.get(), FINotifyDeleted, OnDeleted);
  const bool invalidation = reference->AttachNotify(held.get(), FINotifyInvalid, OnInvalid);
  const bool change = reference->AttachNotify(held.get(), FINotifyChanged, OnChanged);
  held->tracked = invalidation || change;
  held_.push_back(std::move(held));
  return held_.back().get();
}

ReferenceBook::Held* ReferenceBook::Find(const std::string& name) {
  for (auto& held : held_) {
    if (held->name == name) return held.get();
  }
  return nullptr;
}

bool ReferenceBook::Remove(const std::string& name) {
  auto found = std::find_if(held_.begin(), held_.end(),
                            [&](const std::unique_ptr<Held>& held) { return held->name == name; });
  if (found == held_.end()) return false;
  Release(**found);
  held_.erase(found);
  return true;
}

void ReferenceBook::Release(Held& held) {
  if (held.reference == nullptr) return;
  // A reference tells its deletion and invalidation listeners when it is destroyed; the shell
  // unsubscribes first, so that releasing one is not reported as the node's deletion (a stale
  // one may still find its node gone while it unsubscribes).
  held.releasing = true;
  held.reference->DettachNotify(&held, FINotifyDeleted);
  held.reference->DettachNotify(&held, FINotifyInvalid);
  held.reference->DettachNotify(&held, FINotifyChanged);
  DeleteFIReference(held.reference);
  held.reference = nullptr;
}

void ReferenceBook::OnDeleted(void* client, FINotifyType) {
  auto* held = static_cast<Held*>(client);
  if (held->state == State::kDeleted) return;
  held->state = State::kDeleted;
  if (held->releasing) return;
  // A failed lookup searched the path recorded when the reference went stale, which the
  // reference's present path text need not show.
  held->book->console_.Out(
      "ref " + held->name + ": deleted (" +
      (held->book->lookingUp_ ? std::string("its node was not found again by its recorded path)\n")
                              : PathOf(*held->reference) + " was removed)\n"));
}

void ReferenceBook::OnInvalid(void* client, FINotifyType) {
  auto* held = static_cast<Held*>(client);
  // A deletion tells the invalidation listeners too, after the deletion listeners. A reference
  // hears of one change once for each registration it holds: only the first notice is news.
  if (held->state != State::kValid || held->releasing) return;
  held->state = State::kStale;
  held->book->console_.Out("ref " + held->name + ": invalidated (" + PathOf(*held->reference) +
                           " is looked up again at its next use)\n");
}

void ReferenceBook::OnChanged(void* client, FINotifyType) {
  auto* held = static_cast<Held*>(client);
  if (held->releasing) return;
  held->book->console_.Out("ref " + held->name + ": changed\n");
}

}  // namespace fiq
