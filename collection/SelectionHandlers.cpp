// Reading a selection document: the chain Selection, Items, Item, Path.
#include "collection/SelectionHandlers.h"

#include <cstring>

namespace fi::core {

namespace {

// The four characters trimmed from both ends of a Path's text; any other character, a form feed
// included, stays in the path.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool SelectionHandler::HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) {
  // Any other element name gets false and adds no nested handler, so only this chain of names
  // leads down to Path.
  if (std::strcmp(name, "Selection") != 0) return false;
  context_.selectionDocument = true;
  AddHandler(new ItemsHandler(context_));
  return true;
}

bool ItemsHandler::HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) {
  if (std::strcmp(name, "Items") != 0) return false;
  AddHandler(new ItemHandler(context_));
  return true;
}

bool ItemHandler::HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) {
  if (std::strcmp(name, "Item") != 0) return false;
  AddHandler(new PathHandler(context_));
  return true;
}

bool PathHandler::HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) {
  if (std::strcmp(name, "Path") != 0) return false;
  // Starts each Path empty, so that no text gathered before it is kept.
  text_.clear();
  return true;
}

void PathHandler::HandleText(const char* text, std::size_t length) { text_.append(text, length); }

void PathHandler::HandleEndElement(const char*) {
  std::size_t begin = 0;
  std::size_t end = text_.size();
  while (begin < end && IsBlank(text_[begin])) ++begin;
  while (end > begin && IsBlank(text_[end - 1])) --end;
  // A trimmed text of "  S1.T\n" gives begin 2 and end 6, adding "S1.T"; an all-blank text ends
  // with begin equal to end and adds nothing.
  if (begin < end) context_.paths.emplace_back(text_, begin, end - begin);
  text_.clear();
}

}  // namespace fi::core
