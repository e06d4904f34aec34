// Element handlers of the SAX framework: the handler base, the top of a chain, and the attribute
// list handed to them.
#include "xel/XelSax.h"

#include <cstring>
#include <string>
#include <utility>

#include "xel/XelDebug.h"

const char* SAXAttributes::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return values_[i].c_str();
  }
  return nullptr;
}

void SAXAttributes::Add(std::string name, std::string value) {
  names_.push_back(std::move(name));
  values_.push_back(std::move(value));
}

void SAXAttributes::Clear() {
  names_.clear();
  values_.clear();
}

ElementHandler::ElementHandler(bool) {}

ElementHandler::~ElementHandler() {
  // Handlers added but never taken by the reader are still ours. Each one's own pending
  // handlers are moved here before it is deleted, so no chain is destroyed recursively.
  std::vector<ElementHandler*> pending = std::move(added_);
  added_.clear();
  while (!pending.empty()) {
    ElementHandler* handler = pending.back();
    pending.pop_back();
    for (ElementHandler* nested : handler->added_) pending.push_back(nested);
    handler->added_.clear();
    delete handler;
  }
}

void ElementHandler::HandleEndElement(const char*) {}
void ElementHandler::HandleText(const char*, std::size_t) {}
bool ElementHandler::HandleElement(const char*, const SAXAttributes&, const SAXLocator&) {
  return false;
}
void ElementHandler::ResetAttributes() {}
void ElementHandler::ExtraAttributes(const char*, const SAXAttributes&) {}
void ElementHandler::ExtraElement(const char*, const SAXAttributes&, const SAXLocator&) {}
void ElementHandler::SevereError(const char*, const SAXLocator&) {}

void ElementHandler::TraceMessage(const char* message) {
  if (message == nullptr) return;
  std::string line(message);
  line.push_back('\n');
  FI::OutputDebugText(line.c_str());
}

void ElementHandler::AddHandler(ElementHandler* handler) {
  if (handler == nullptr || handler == this) return;
  try {
    added_.push_back(handler);
  } catch (...) {
    delete handler;  // ownership was given: do not leak it when the list cannot grow
    throw;
  }
}

FIAttribute& ElementHandler::GetAttributeValue(const char* name, const SAXAttributes& attributes,
                                               FIAttribute& out) {
  const char* value = attributes.Find(name);
  if (value == nullptr) {
    out.Clear();
  } else {
    out = value;
  }
  return out;
}

std::vector<ElementHandler*> ElementHandler::TakeAdded() { return std::exchange(added_, {}); }

TopHandler::TopHandler(ElementHandler* first) : first_(first) { AddHandler(first); }
