// Reading a CollectionBackup document: one element per Pathnode, linked by its requested list
// position.
#include "collection/BackupHandlers.h"

#include <cstring>
#include <memory>
#include <vector>

#include "collection/FICollectionElement.h"

namespace fi::detail {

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
  order_.Link(element.get());
  return element;
}

FICollectionElement* RestoreState::MakeRoot(const SAXAttributes& attributes) {
  DropTree();
  root_ = MakeElement(nullptr, attributes).release();
  return root_;
}

FICollectionElement* RestoreState::MakeChild(FICollectionElement* parent,
                                             const SAXAttributes& attributes) {
  std::unique_ptr<FICollectionElement> element = MakeElement(parent, attributes);
  if (parent->loc == -2) {
    order_.Unlink(parent);
    parent->loc = -1;
  }
  bool inserted = false;
  try {
    // Every unresolved element is a distinct entry of the set, so this is never refused.
    inserted = parent->InsertChild(element.get());
  } catch (...) {
    order_.Unlink(element.get());
    throw;
  }
  if (!inserted) {
    order_.Unlink(element.get());
    return nullptr;
  }
  return element.release();
}

void RestoreState::DropTree() {
  if (root_ == nullptr) return;
  std::vector<FICollectionElement*> pending{root_};
  while (!pending.empty()) {
    FICollectionElement* e = pending.back();
    pending.pop_back();
    order_.Unlink(e);
    pending.insert(pending.end(), e->children.begin(), e->children.end());
  }
  FICollectionElement* old = root_;
  root_ = nullptr;
  delete old;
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
  AddHandler(new BackupTopNodeHandler(state_));
  return true;
}

bool BackupTopNodeHandler::HandleElement(const char* name, const SAXAttributes& attributes,
                                         const SAXLocator&) {
  if (!IsPathnode(name)) return false;
  // The element belongs to the state from here on, whatever happens to the handler.
  FICollectionElement* root = state_.MakeRoot(attributes);
  AddHandler(new BackupNodeHandler(state_, root));
  return true;
}

bool BackupNodeHandler::HandleElement(const char* name, const SAXAttributes& attributes,
                                      const SAXLocator&) {
  if (!IsPathnode(name)) return false;
  FICollectionElement* child = state_.MakeChild(parent_, attributes);
  if (child != nullptr) AddHandler(new BackupNodeHandler(state_, child));
  return true;
}

}  // namespace fi::detail
