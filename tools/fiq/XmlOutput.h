// The selected subtrees as one XML document, for XML tools: every match in a <Match> element
// under one <Matches> root, each node with its name, key and attributes.
#pragma once

#include <string>

#include "FI.h"

namespace fiq {

/// Writes the document piece by piece: Begin, one Match per selected node, End.
class XmlDocument {
 public:
  /// encoding: the encoding the text will reach its reader in (the declaration names it).
  /// model: the name of the model's root node.
  XmlDocument(const std::string& encoding, const std::string& model);

  /// Adds the subtree of the node at stands on, as a match of query; with a non-null argument
  /// the match also names it and, when the node has it, its value.
  void Match(FIIterator& at, const std::string& query, const FIAttribute& argument);
  /// The whole document so far, closed.
  std::string Text() const { return text_ + "</Matches>\n"; }

 private:
  void Subtree(FIIterator& top);
  std::string text_;
};

/// text escaped for an XML attribute value in double quotes. Characters that XML cannot carry
/// (control characters other than tab, line feed and carriage return) become '?'.
std::string XmlEscaped(const std::string& text);

}  // namespace fiq
