// Writing nodes as XML elements.
#include "XmlOutput.h"

#include "Handles.h"
#include "NodeText.h"

namespace fiq {
namespace {

std::string Attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + XmlEscaped(value) + "\"";
}

// "<Node name=.. attributes..>" for the node at stands on, with its key as a <Key> child.
std::string OpenNode(FIIterator& at, const std::string& indent, bool& hasContent) {
  std::string text = indent + "<Node" + Attribute("name", NameOf(at));
  for (const NamedValue& attribute : AttributesOf(at)) {
    text += Attribute(attribute.name, TextOf(attribute.value));
  }
  const std::string key = KeyOf(at);
  hasContent = !key.empty() || at.HasChildren();
  text += hasContent ? ">\n" : "/>\n";
  // The key's values, joined by ", " as the iterator gives them.
  if (!key.empty()) text += indent + "  <Key" + Attribute("value", key) + "/>\n";
  return text;
}

}  // namespace

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\t':
        escaped += "&#9;";
        break;
      case '\n':
        escaped += "&#10;";
        break;
      case '\r':
        escaped += "&#13;";
        break;
      default:
        escaped += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return escaped;
}

XmlDocument::XmlDocument(const std::string& encoding, const std::string& model) {
  text_ = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<Matches" +
          Attribute("model", model) + ">\n";
}

void XmlDocument::Match(FIIterator& at, const std::string& query, const FIAttribute& argument) {
  text_ += "  <Match" + Attribute("path", PathOf(at)) + Attribute("query", query);
  if (!argument.IsNull()) {
    text_ += Attribute("argument", TextOf(argument));
    FIAttribute value;
    at.GetAttribute(argument, value);
    if (!value.IsNull()) text_ += Attribute("value", TextOf(value));
  }
  text_ += ">\n";
  Subtree(at);
  text_ += "  </Match>\n";
}

// Depth first with a walking iterator rather than recursion, so that no depth of model can
// overflow the stack. The iterator refuses to enter a node already on its way down, so links
// back to an ancestor end the walk there.
void XmlDocument::Subtree(FIIterator& top) {
  IteratorPtr at = CloneOf(top);
  if (!at) return;
  const int start = at->Depth();
  std::string indent = "    ";
  for (;;) {
    bool hasContent = false;
    text_ += OpenNode(*at, indent, hasContent);
    if (at->HasChildren() && at->MoveToFirstChild()) {
      if (!at->AtEnd()) {
        indent += "  ";
        continue;
      }
      at->MoveToParent();
    }
    if (hasContent) text_ += indent + "</Node>\n";
    // Written: on to the next sibling, closing every parent whose children are done.
    for (;;) {
      if (at->Depth() <= start) return;
      if (at->MoveToNext() && !at->AtEnd()) break;
      at->MoveToParent();
      indent.resize(indent.size() - 2);
      text_ += indent + "</Node>\n";
    }
  }
}

}  // namespace fiq
