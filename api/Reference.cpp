// fi::Reference: a durable reference with listeners held as callables, withdrawn when it goes.
#include "fi.hpp"

#include <array>
#include <new>
#include <utility>

#include "FIIterator.h"
#include "FIReference.h"
#include "api/ModelCore.h"

namespace fi {

namespace detail {

/// The listeners of one reference. The reference is subscribed (with the hub as its client) for
/// a kind exactly while that kind has listeners. A notice holds the hub alive while it calls
/// them, so a listener may drop the reference it listens to.
struct ListenerHub : std::enable_shared_from_this<ListenerHub> {
  struct Entry {
    int id;
    Event kind;
    Reference::Listener listener;
  };
  std::vector<Entry> entries;
  std::array<bool, 3> subscribed{};
  int lastId = 0;

  // The reference passes FINotifyInvalid to its deletion listeners too: each kind has a
  // handler of its own, so that listeners hear the kind they subscribed to.
  template <Event kKind>
  static void OnNotice(void* client, FINotifyType) {
    std::shared_ptr<ListenerHub> hub = static_cast<ListenerHub*>(client)->shared_from_this();
    std::vector<Reference::Listener> calls;
    for (const Entry& entry : hub->entries) {
      if (entry.kind == kKind) calls.push_back(entry.listener);
    }
    for (const Reference::Listener& call : calls) call(kKind);
  }

  static FINotifyCallback HandlerOf(Event kind) {
    switch (kind) {
      case Event::deleted: return &OnNotice<Event::deleted>;
      case Event::invalid: return &OnNotice<Event::invalid>;
      case Event::changed: return &OnNotice<Event::changed>;
    }
    return nullptr;
  }

  bool HasKind(Event kind) const {
    for (const Entry& entry : entries) {
      if (entry.kind == kind) return true;
    }
    return false;
  }
};

}  // namespace detail

namespace {

// A moved-from reference holds nothing; using it is the caller's error, reported as one.
FIReference& Held(FIReference* reference) {
  if (reference == nullptr) throw Error("the reference was moved away");
  return *reference;
}

}  // namespace


Reference Node::reference() const {
  if (!*this) throw Error("no node to refer to");
  FIReference* made = iterator_->CreateReference();
  if (made == nullptr) throw Error("no reference can be made on " + path());
  return Reference(core_, made);
}

Reference::Reference(std::shared_ptr<detail::ModelCore> core, FIReference* reference)
    : core_(std::move(core)), reference_(reference), hub_(std::make_shared<detail::ListenerHub>()) {}

Reference::Reference(Reference&& other) noexcept
    : core_(std::move(other.core_)),
      reference_(std::exchange(other.reference_, nullptr)),
      hub_(std::move(other.hub_)) {}

Reference& Reference::operator=(Reference&& other) noexcept {
  if (this != &other) {
    Release();
    core_ = std::move(other.core_);
    reference_ = std::exchange(other.reference_, nullptr);
    hub_ = std::move(other.hub_);
  }
  return *this;
}

Reference::~Reference() { Release(); }

void Reference::Release() noexcept {
  if (reference_ == nullptr) return;
  // Withdrawn first: a reference tells its listeners when it is destroyed.
  for (int kind = 0; kind < 3; ++kind) {
    if (hub_->subscribed[static_cast<std::size_t>(kind)]) {
      reference_->DettachNotify(hub_.get(), static_cast<FINotifyType>(kind));
    }
  }
  reference_->Delete();
  reference_ = nullptr;
  hub_.reset();
}

bool Reference::alive() { return reference_ != nullptr && bool(reference_->GetEntry()); }

std::string Reference::name() const {
  return detail::ViewText(Held(reference_), &FIReference::GetNameLength, &FIReference::GetName);
}

std::string Reference::path() const {
  return detail::ViewText(Held(reference_), &FIReference::GetPathLength, &FIReference::GetPath);
}

std::string Reference::key() const {
  return detail::ViewText(Held(reference_), &FIReference::GetKeyLength, &FIReference::GetKey);
}

std::optional<std::string> Reference::get(const std::string& attribute) {
  FIAttribute value;
  Held(reference_).GetAttribute(FIAttribute(attribute), value);
  if (value.IsNull()) return std::nullopt;
  return detail::Text(value);
}

void Reference::set(const std::string& attribute, const std::string& value) {
  FIAttribute answer;
  Held(reference_).NodeRequestA(FIAttribute(attribute), FIAttribute(value), FIAttribute(), answer);
  if (!answer.IsNull()) throw Error(detail::Text(answer));
}

std::optional<Node> Reference::node() {
  if (!alive()) return std::nullopt;
  FIIterator* iterator = reference_->CreateIterator();
  if (iterator == nullptr) throw std::bad_alloc();
  return Node(core_, iterator, true);
}

int Reference::on(Event kind, Listener listener) {
  const auto index = static_cast<std::size_t>(kind);
  if (index > 2) throw Error("unknown notice kind");
  if (!hub_->subscribed[index]) {
    if (!Held(reference_).AttachNotify(hub_.get(), static_cast<FINotifyType>(kind),
                                       detail::ListenerHub::HandlerOf(kind))) {
      throw Error("the reference on " + path() + " cannot be told of this kind of notice");
    }
    hub_->subscribed[index] = true;
  }
  const int id = ++hub_->lastId;
  hub_->entries.push_back({id, kind, std::move(listener)});
  return id;
}

bool Reference::off(int id) {
  if (reference_ == nullptr) return false;
  for (auto entry = hub_->entries.begin(); entry != hub_->entries.end(); ++entry) {
    if (entry->id != id) continue;
    const Event kind = entry->kind;
    hub_->entries.erase(entry);
    const auto index = static_cast<std::size_t>(kind);
    if (!hub_->HasKind(kind) && hub_->subscribed[index]) {
      reference_->DettachNotify(hub_.get(), static_cast<FINotifyType>(kind));
      hub_->subscribed[index] = false;
    }
    return true;
  }
  return false;
}

}  // namespace fi
