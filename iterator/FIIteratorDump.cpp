// FIIteratorBase: the markup dumps of a node's attributes, of a node with its subtree, and of
// the whole tree below the current node.
#include "iterator/FIIteratorBase.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "FIPath.h"
#include "iterator/AttributeNames.h"

using fi::core::CursorPtr;
using fi::core::SeekNamePrivate;
using fi::core::SeekPrivate;
using fi::core::FIIteratorBase;

namespace {

// The indentation source. Levels deeper than it is long are indented by all of it: the dump of
// a very deep tree stays linear in size instead of growing with the square of its depth.
constexpr char kBlanks[] = "                    ";
constexpr int kBlankCount = sizeof kBlanks - 1;
// The first line of a tree dump: 43 blanks.
constexpr char kTreePreamble[] = "                                           \n";

void AppendIndent(FIAttribute& out, int level) {
  const int count = std::clamp(level, 0, kBlankCount);
  out.Append(kBlanks + (kBlankCount - count));
}

std::string_view TextOf(const FIAttribute& value) {
  return std::string_view(value.c_str(), static_cast<std::size_t>(value.stvallen()));
}

// The characters that an attribute value cannot hold as they are: the quote would end the value
// and let the rest pass for markup, '<' and '&' open markup, and line ends and tabs read back as
// blanks.
constexpr char kEscaped[] = "\"<>&\t\n\r";

const char* EscapeOf(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

// Appends an attribute's value between the quotes of its markup. Values without the characters
// above, nearly all of them, are appended as they are.
void AppendValue(FIAttribute& out, const FIAttribute& value) {
  const std::string_view text = TextOf(value);
  if (text.find_first_of(kEscaped) == std::string_view::npos) {
    out.Append(value);
    return;
  }
  std::string escaped;
  escaped.reserve(text.size() + 16);
  for (const char c : text) {
    if (const char* entity = EscapeOf(c)) {
      escaped += entity;
    } else {
      escaped += c;
    }
  }
  out.Append(escaped.c_str());
}

bool InNames(std::string_view name, int count, const FIAttribute* names) {
  if (!names) return false;
  for (int i = 0; i < count; ++i) {
    if (TextOf(names[i]) == name) return true;
  }
  return false;
}

// Whether the attribute is written in this mode. hasChildren answers whether the node has
// children, asked only when the answer matters.
template <class HasChildren>
bool Listed(std::string_view name, int mode, int count, const FIAttribute* names,
            HasChildren&& hasChildren) {
  switch (mode) {
    case 0:
      for (int i = 0; i < FIKeywordAttributesCount; ++i) {
        if (TextOf(FIKeywordAttributes[i]) != name) continue;
        if (name == "value" || name == "spec_value") return !hasChildren();
        return true;
      }
      return false;
    case 1:
      return true;
    case 2:
      return InNames(name, count, names);
    case 3:
      return !InNames(name, count, names);
    default:
      return false;
  }
}

}  // namespace

void FIIteratorBase::DumpAttributes(FIAttribute& out, int mode, int count,
                                    const FIAttribute* names) {
  AppendAttributes(out, mode, count, names, -1);
}

void FIIteratorBase::AppendAttributes(FIAttribute& out, int mode, int count,
                                      const FIAttribute* names, int hasChildren) {
  FI::ObjectPtr<FI::EntryRecord> record = ReadEntry(OwnDisplay());
  if (!record) return;
  CursorPtr cursor;
  record->CreateCursor(cursor.Receive());
  if (!cursor) return;
  FIAttribute value;
  if (SeekNamePrivate(cursor, FI::kSeekFirst, fi::core::IdName())) {
    cursor->GetCurrent(value);
    out.Append(" id=\"");
    AppendValue(out, value);
    out.Append("\"");
  }
  if (!SeekPrivate(cursor, FI::kSeekFirst, 0)) return;
  auto childrenKnown = [this, &hasChildren] {
    if (hasChildren < 0) hasChildren = HasChildren() ? 1 : 0;
    return hasChildren == 1;
  };
  FIAttribute name;
  do {
    name.Clear();
    cursor->GetKeyName(name);
    const std::string_view nameText = TextOf(name);
    if (nameText == "id" || !Listed(nameText, mode, count, names, childrenKnown)) continue;
    value.Clear();
    cursor->GetCurrent(value);
    out.AppendChar(' ');
    out.Append(name);
    out.Append("=\"");
    AppendValue(out, value);
    out.Append("\"");
  } while (SeekPrivate(cursor, FI::kSeekCurrent, 1));
}

FIAttribute& FIIteratorBase::DumpNode(FIAttribute& out, int level, int mode, int count,
                                      const FIAttribute* names) {
  if (!current_) return out;
  // Depth first over the iterator's own frames instead of the call stack, so that no depth of
  // model can overflow it: each node opens its element, and a node whose children are done
  // (or that has none) closes it, then the walk moves on to its next sibling or back up.
  const std::size_t start = frames_.size();
  int indent = level;
  for (;;) {
    const bool hasChildren = HasChildren();
    AppendIndent(out, indent);
    out.Append("<Node");
    AppendAttributes(out, mode, count, names, hasChildren ? 1 : 0);
    bool descended = false;
    if (!hasChildren) {
      out.Append("/>\n");
    } else {
      out.Append(">\n");
      if (MoveToFirstChild()) {
        if (!AtEnd()) {
          descended = true;
        } else {
          MoveToParent();
        }
      }
      if (!descended) {
        AppendIndent(out, indent);
        out.Append("</Node>\n");
      }
    }
    if (descended) {
      if (indent < std::numeric_limits<int>::max()) ++indent;
      continue;  // the first child opens next
    }
    // This node is written: go on to the next sibling, closing every parent whose children are
    // done on the way back up.
    for (;;) {
      if (frames_.size() <= start) return out;
      // A cursor that neither moves on nor reports its end counts as ended, so that the walk
      // cannot loop.
      const bool moved = MoveToNext();
      if (moved && !AtEnd()) break;
      MoveToParent();
      --indent;
      AppendIndent(out, indent);
      out.Append("</Node>\n");
    }
  }
}

FIAttribute& FIIteratorBase::DumpTree(FIAttribute& out, int mode, int count,
                                      const FIAttribute* names) {
  out.Clear();
  if (!current_) return out;
  out.ChangeType(FIAttribute::FT_TEXT);
  out.Append(kTreePreamble);
  return DumpNode(out, 1, mode, count, names);
}
