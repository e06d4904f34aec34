// Reading a CollectionBackup document: one element per Pathnode, linked by its requested list
// position.
#include "collection/BackupHandlers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "collection/FICollectionElement.h"
#include "collection/KeyValuesText.h"

using fi::core::FICollectionElement;

namespace fi::core {

namespace {

bool IsPathnode(const char* name) { return std::strcmp(name, "Pathnode") == 0; }

}  // namespace

RestoreState::~RestoreState() { delete root_; }

std::unique_ptr<FICollectionElement> RestoreState::MakeElement(FICollectionElement* parent,
                                                               const SAXAttributes& attributes) {
  FIAttribute id;
  ElementHandler::GetAttributeValue("id", attributes, id);
  FIAttribute loc;
  ElementHandler::GetAttributeValue("loc", attributes, loc);
  auto element = std::make_unique<FICollectionElement>(parent, &owner_, FI::EntryPtr());
  element->name = id.c_str();
  element->loc = loc.c_str()[0] != '\0' ? loc.ival() : -2;
  // What tells the node apart from same-named siblings; without either the name alone is known.
  const char* keys = attributes.Find("keys");
  const char* ordinal = attributes.Find("ordinal");
  if (keys != nullptr) element->values = ReadKeyValues(keys);
  if (ordinal != nullptr) {
    // A negative ordinal matches no node; the greatest one leaves room to count one more.
    const int read = FIAttribute(ordinal).ival();
    element->ordinal = read < 0 ? -1 : std::min(read, std::numeric_limits<int>::max() - 1);
  }
  element->nameOnly = keys == nullptr && ordinal == nullptr;
  return element;
}

RestoreState::Made RestoreState::MakeRoot(const SAXAttributes& attributes) {
  // Everything read so far belongs to the earlier tree.
  order_.Clear();
  delete root_;
  root_ = nullptr;
  std::unique_ptr<FICollectionElement> element = MakeElement(nullptr, attributes);
  Made made{element.get(), order_.Link(element.get())};
  root_ = element.release();
  return made;
}

RestoreState::Made RestoreState::MakeChild(const Made& parent, const SAXAttributes& attributes) {
  std::unique_ptr<FICollectionElement> element = MakeElement(parent.element, attributes);
  Made made{element.get(), order_.Link(element.get())};
  if (parent.element->loc == -2) {
    order_.Unlink(parent.linked);
    parent.element->loc = -1;
  }
  bool inserted = false;
  try {
    // Every unresolved element is a distinct entry of the set, so this is never refused.
    inserted = parent.element->InsertChild(element.get());
  } catch (...) {
    order_.Unlink(made.linked);
    throw;
  }
  if (!inserted) {
    order_.Unlink(made.linked);
    return Made{nullptr, nullptr};
  }
  static_cast<void>(element.release());  // owned by the parent now
  return made;
}

FICollectionElement* RestoreState::TakeRoot(SelectionList& list) {
  list.Reset();
  order_.LinkInto(list);
  FICollectionElement* root = root_;
  root_ = nullptr;
  return root;
}

bool BackupRootHandler::HandleElement(const char* name, const SAXAttributes&,
                                      const SAXLocator&) {
  if (std::strcmp(name, "CollectionBackup") != 0) return false;
  state_.MarkBackupDocument();
  AddHandler(new BackupTopNodeHandler(state_));
  return true;
}

bool BackupTopNodeHandler::HandleElement(const char* name, const SAXAttributes& attributes,
                                         const SAXLocator&) {
  if (!IsPathnode(name)) return false;
  // The element belongs to the state from here on, whatever happens to the handler.
  const RestoreState::Made root = state_.MakeRoot(attributes);
  AddHandler(new BackupNodeHandler(state_, root));
  return true;
}

bool BackupNodeHandler::HandleElement(const char* name, const SAXAttributes& attributes,
                                      const SAXLocator&) {
  if (!IsPathnode(name)) return false;
  const RestoreState::Made child = state_.MakeChild(parent_, attributes);
  if (child.element != nullptr) AddHandler(new BackupNodeHandler(state_, child));
  return true;
}

}  // namespace fi::core
