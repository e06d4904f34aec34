// Writing model documents, without recursion.
#include "ModelWriter.h"

#include <string_view>
#include <vector>

#include "HostNode.h"
#include "KeyEntry.h"
#include "ModelPath.h"

namespace FIHost::detail {
namespace {

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // Line ends and tabs in attribute values would read back as blanks.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
}

void AppendAttribute(const char* name, std::string_view value, std::string& out) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(value, out);
  out += '"';
}

// Two blanks per level, up to a limit, so that the text of a very deep model stays linear in
// its size rather than quadratic.
constexpr std::size_t kMaxIndentLevels = 32;

void Indent(std::size_t depth, std::string& out) {
  out.append((depth < kMaxIndentLevels ? depth : kMaxIndentLevels) * 2, ' ');
}

bool HasContent(const HostNode& node) {
  const NodeExtras* extras = node.ExtrasLocked();
  const ChildList* children = node.ChildrenLocked();
  return (extras != nullptr && (!extras->keys.empty() || !extras->aliases.empty())) ||
         (children != nullptr && !children->Empty());
}

// Writes the start tag and the keys and aliases (and, inside the root, the solver's element);
// true when a closing tag must follow.
bool Open(const HostNode& node, std::size_t depth, const std::string& solverElement,
          std::string& out) {
  Indent(depth, out);
  out += depth == 0 ? "<Model" : "<Node";
  AppendAttribute("name", node.NameLocked(), out);
  const NodeAttributes& attributes = node.AttributesLocked();
  for (std::size_t i = 0; i < attributes.Size(); ++i) {
    AppendAttribute(attributes.Name(i), attributes.Value(i), out);
  }
  if (!HasContent(node) && solverElement.empty()) {
    out += "/>\n";
    return false;
  }
  out += ">\n";
  out += solverElement;
  if (const NodeExtras* extras = node.ExtrasLocked()) {
    for (const FI::ObjectPtr<KeyEntry>& key : extras->keys) {
      Indent(depth + 1, out);
      out += "<Key";
      AppendAttribute("value", key->Value(), out);
      out += "/>\n";
    }
    for (const NodeAlias& alias : extras->aliases) {
      Indent(depth + 1, out);
      out += "<Alias";
      AppendAttribute("name", alias.name, out);
      AppendAttribute("path", alias.path, out);
      out += "/>\n";
    }
  }
  return true;
}

}  // namespace

std::string WriteModelLocked(const HostNode* root, const std::string& solverElement) {
  std::string out;
  if (root == nullptr) return out;
  struct Frame {
    const HostNode* node;
    std::size_t next;
  };
  std::vector<Frame> open;
  if (Open(*root, 0, solverElement, out)) open.push_back(Frame{root, 0});
  while (!open.empty()) {
    Frame& frame = open.back();
    const ChildList* children = frame.node->ChildrenLocked();
    const std::size_t depth = open.size();
    if (children != nullptr && frame.next < children->Size()) {
      const std::size_t pos = frame.next++;
      const HostNode* child = children->At(pos);
      if (children->IsLink(pos)) {
        std::string target;
        if (PathOfLocked(child, root, ".", target)) {
          Indent(depth, out);
          out += "<Link";
          AppendAttribute("name", child->NameLocked(), out);
          AppendAttribute("target", target, out);
          out += "/>\n";
        }
      } else if (Open(*child, depth, std::string(), out)) {
        open.push_back(Frame{child, 0});  // frame is not used after this
      }
      continue;
    }
    Indent(depth - 1, out);
    out += depth == 1 ? "</Model>\n" : "</Node>\n";
    open.pop_back();
  }
  return out;
}

}  // namespace FIHost::detail
