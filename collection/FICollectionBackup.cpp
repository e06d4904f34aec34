// FICollectionBase::Backup: the element tree as a CollectionBackup document.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collection/FICollectionBase.h"
#include "collection/FICollectionElement.h"
#include "collection/KeyValuesText.h"
#include "collection/SiblingIdentities.h"

using fi::core::FICollectionBase;
using fi::core::FICollectionElement;

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n";
constexpr const char* kEndTag = "</CollectionBackup>\n";
// Indentation is depth + 1 blanks, at most this many: deep trees keep a text linear in size.
constexpr int kMaxIndent = 33;

void Indent(int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth + 1 < kMaxIndent ? depth + 1 : kMaxIndent), ' ');
}

// Appends a name as an attribute value that reads back as the same bytes. Names without these
// characters are written unchanged.
void AppendEscaped(const char* text, std::string& out) {
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      // A reader turns these into blanks inside an attribute value unless written as references.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += *p; break;
    }
  }
}

// The list position of every selected element, found in one pass over the list and kept in a
// table of its own beside the tree, ordered by element for lookup.
class ListPositions {
 public:
  explicit ListPositions(const fi::core::SelectionList& list) {
    positions_.reserve(static_cast<std::size_t>(list.count > 0 ? list.count : 0));
    int position = 0;
    for (const FICollectionElement* e = list.first; e != nullptr; e = e->next) {
      positions_.emplace_back(e, position++);
    }
    std::sort(positions_.begin(), positions_.end(), ByElement);
  }

  /// The 0-based list position of e, or -1 when it is not selected.
  int Of(const FICollectionElement& e) const {
    auto it = std::lower_bound(positions_.begin(), positions_.end(), Entry(&e, 0), ByElement);
    return it != positions_.end() && it->first == &e ? it->second : -1;
  }

 private:
  using Entry = std::pair<const FICollectionElement*, int>;
  static bool ByElement(const Entry& a, const Entry& b) {
    return std::less<const FICollectionElement*>()(a.first, b.first);
  }
  std::vector<Entry> positions_;
};

class BackupWriter {
 public:
  BackupWriter(const fi::core::SelectionList& list, std::string& out)
      : out_(out), positions_(list) {}

  // Writes root and the elements below it, parent before children, children in `children`
  // order, with a stack of open elements instead of one call level per tree level.
  void Write(const FICollectionElement& root) {
    struct Open {
      const FICollectionElement* element;
      FICollectionElement::ChildSet::const_iterator next;
      int depth;
      std::size_t start;     // where the element's start tag begins in out_
      std::size_t children;  // where its children begin
      std::unique_ptr<fi::core::SiblingIdentities> identities;  // of its children
    };
    std::vector<Open> open;
    std::size_t start = out_.size();
    if (StartTag(root, 0, nullptr)) {
      open.push_back(Open{&root, root.children.begin(), 0, start, out_.size(),
                          std::make_unique<fi::core::SiblingIdentities>(root)});
    }
    while (!open.empty()) {
      Open& top = open.back();
      if (top.next == top.element->children.end()) {
        // An element without selection whose children were all left out would read back as an
        // empty element, that is, as selected: it is left out as well. A selected one is closed
        // as an element without children, as it reads back.
        if (out_.size() == top.children && positions_.Of(*top.element) < 0) {
          out_.resize(top.start);
        } else if (out_.size() == top.children) {
          out_.resize(top.children - 2);  // drop ">\n"
          out_ += "/>\n";
        } else {
          Indent(top.depth, out_);
          out_ += "</Pathnode>\n";
        }
        open.pop_back();
        continue;
      }
      const FICollectionElement* child = *top.next++;
      const int depth = top.depth + 1;
      start = out_.size();
      if (StartTag(*child, depth, top.identities.get())) {
        open.push_back(Open{child, child->children.begin(), depth, start, out_.size(),
                            std::make_unique<fi::core::SiblingIdentities>(*child)});
      }
    }
  }

 private:
  // Writes the element's start tag (self-closed without children). An element without node, or
  // whose node gives no name, is left out with its subtree. True when children follow. What
  // tells the node apart from same-named siblings (siblings: those of e, null for the root) is
  // written only when a name alone would find another node: the key values of a node with key
  // entries, the ordinal of one without that has same-named siblings before it.
  bool StartTag(const FICollectionElement& e, int depth,
                const fi::core::SiblingIdentities* siblings) {
    if (!e.node) return false;
    FIAttribute name;
    e.node->GetName(name);
    if (name.IsNull()) return false;
    // An element without selection and without children (a restored loc of -1 makes one) would
    // read back as selected: it is left out.
    const int position = positions_.Of(e);
    if (e.children.empty() && position < 0) return false;
    Indent(depth, out_);
    out_ += "<Pathnode id=\"";
    AppendEscaped(name.c_str(), out_);
    out_ += '"';
    if (position >= 0) {
      out_ += " loc=\"";
      out_ += std::to_string(position);
      out_ += '"';
    }
    if (siblings != nullptr) {
      const std::vector<FIAttribute>& keys = siblings->KeysOf(e);
      const int ordinal = siblings->OrdinalOf(e);
      if (!keys.empty()) {
        out_ += " keys=\"";
        fi::core::AppendKeyValues(keys, out_);
        out_ += '"';
      } else if (ordinal > 0) {
        out_ += " ordinal=\"";
        out_ += std::to_string(ordinal);
        out_ += '"';
      }
    }
    if (e.children.empty()) {
      out_ += "/>\n";
      return false;
    }
    out_ += ">\n";
    return true;
  }

  std::string& out_;
  ListPositions positions_;
};

}  // namespace

FIAttribute& FICollectionBase::Backup(FIAttribute& out) {
  std::string text = kHeader;
  if (root_ != nullptr) BackupWriter(list_, text).Write(*root_);
  text += kEndTag;
  out.Clear();
  out = text;
  out.ChangeType(FIAttribute::FT_TEXT);
  return out;
}
