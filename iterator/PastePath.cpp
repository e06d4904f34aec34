// GetFIPastePath: a path text that MoveTo follows from the starting node to an iterator's node.
#include <cstring>
#include <string>
#include <vector>

#include "FIHolders.h"
#include "FIMatches.h"
#include "foundation/EntryPoint.h"
#include "iterator/FIIteratorBase.h"

using fi::core::FIIteratorBase;

namespace {

// A word as the tokenizer reads it back: quoted when it holds an operator character, a quote
// or blanks at its ends, or would read as a step of its own ("**", "^").
std::string Word(const std::string& text) {
  bool quote = text.empty() || text == "**" || text == "^" || text.front() == ' ' ||
               text.back() == ' ' || text.front() == '\t' || text.back() == '\t';
  for (char c : text) quote = quote || std::strchr("%#'&!|()[].=\"", c) != nullptr;
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string TextOf(const FIAttribute& value) {
  return std::string(value.c_str(), static_cast<std::size_t>(value.stvallen()));
}

// The step that leads from parent to child: the name, with a key or an ordinal when a sibling
// of the same name comes first; an ordinal among all children for a name no step can give.
bool StepTo(FI::Entry* parent, FI::Entry* child, std::string& out) {
  FIIterator* walker = CreateBaseFIIterator(parent, true);
  if (!walker) return false;
  const FI::IteratorPtr owner(walker);
  auto& it = static_cast<FIIteratorBase&>(*walker);
  FIAttribute name;
  child->GetName(name);
  const std::string childName = TextOf(name);
  int index = 0;
  int sameNameBefore = 0;
  bool sameNameAfter = false;
  bool found = false;
  std::vector<std::string> keysBefore;
  for (bool more = it.MoveToFirstChild(); more; more = it.MoveToNext()) {
    FIAttribute siblingName;
    if (it.Current()) it.Current()->GetName(siblingName);
    const bool same = TextOf(siblingName) == childName;
    if (!found && it.Current().get() == child) {
      found = true;
      continue;
    }
    if (found) {
      if (same) {
        sameNameAfter = true;
        break;
      }
      continue;
    }
    ++index;
    if (same) {
      ++sameNameBefore;
      std::vector<char> key(static_cast<std::size_t>(it.GetKeyLength()) + 1);
      keysBefore.emplace_back(it.GetKey(key.data(), static_cast<int>(key.size())));
    }
  }
  if (!found) return false;
  if (childName.empty() || childName == "*") {
    out += "#" + std::to_string(index);
    return true;
  }
  out += Word(childName);
  if (sameNameBefore == 0 && !sameNameAfter) return true;
  // The child's own key, usable when no same-named sibling before it has the same one.
  FIIterator* at = CreateBaseFIIterator(parent, true);
  if (!at) return false;
  const FI::IteratorPtr atOwner(at);
  std::string key;
  for (bool more = at->MoveToFirstChild(); more; more = at->MoveToNext()) {
    if (static_cast<FIIteratorBase*>(at)->Current().get() == child) {
      std::vector<char> text(static_cast<std::size_t>(at->GetKeyLength()) + 1);
      key = at->GetKey(text.data(), static_cast<int>(text.size()));
      break;
    }
  }
  bool keyIsUnique = !key.empty();
  for (const std::string& before : keysBefore) keyIsUnique = keyIsUnique && before != key;
  if (keyIsUnique) {
    out += "#(" + Word(key) + ")";
  } else if (sameNameBefore > 0) {
    out += "#" + std::to_string(sameNameBefore);
  }
  return true;
}

}  // namespace

FIAttribute& GetFIPastePath(FIIterator* at, FIAttribute& out) {
  out.Clear();
  if (!at || at->GetTypeInfo() != typeid(FIIteratorBase)) return out;
  auto& it = static_cast<FIIteratorBase&>(*at);
  if (!it.Current()) return out;
  fi::core::OrHandled(
      [&] {
        std::string path;
        const auto& frames = it.Frames();
        for (std::size_t i = 0; i < frames.size(); ++i) {
          FI::Entry* child =
              i + 1 < frames.size() ? frames[i + 1].node.get() : it.Current().get();
          if (i > 0) path += '.';
          if (!frames[i].node || !child || !StepTo(frames[i].node.get(), child, path)) return;
        }
        out = path;
      },
      [&] { out.Clear(); });
  return out;
}
