// The handlers that read a selection document (Selection, Items, Item, Path) into the list of
// path texts of one load.
#pragma once

#include <string>
#include <vector>

#include "collection/PathPrefixTree.h"
#include "xel/XelSax.h"

class FIIterator;

namespace fi::core {

/// One call of CreateFICollectionFromXelcf: the caller's iterator, the path texts read, and the
/// prefix tree that resolves them from the caller's iterator.
struct SelectionContext {
  explicit SelectionContext(FIIterator* caller) : base(caller), prefixes(caller, false) {}

  FIIterator* base;
  std::vector<std::string> paths;
  PathPrefixNode prefixes;
  /// Set when the document element was a Selection.
  bool selectionDocument = false;
};

/// Takes "Selection" and hands its nested elements to an ItemsHandler.
class SelectionHandler : public ElementHandler {
 public:
  explicit SelectionHandler(SelectionContext& context) : context_(context) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  SelectionContext& context_;
};

/// Takes "Items" and hands its nested elements to an ItemHandler.
class ItemsHandler : public ElementHandler {
 public:
  explicit ItemsHandler(SelectionContext& context) : context_(context) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  SelectionContext& context_;
};

/// Takes "Item" and hands its nested elements to a PathHandler.
class ItemHandler : public ElementHandler {
 public:
  explicit ItemHandler(SelectionContext& context) : context_(context) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;

 private:
  SelectionContext& context_;
};

/// Takes "Path": its text, gathered over all the pieces the reader delivers and without the
/// blanks and line ends around it, is one path. A Path without text adds none.
class PathHandler : public ElementHandler {
 public:
  explicit PathHandler(SelectionContext& context) : context_(context) {}
  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override;
  void HandleText(const char* text, std::size_t length) override;
  void HandleEndElement(const char* name) override;

 private:
  SelectionContext& context_;
  std::string text_;
};

}  // namespace fi::core
