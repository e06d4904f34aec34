// Every node a path selects, through the library's all-matches walk, and paths to paste back.
#include "MatchList.h"

#include <memory>

#include "Handles.h"
#include "NodeText.h"

namespace fiq {

bool ForEachPathMatch(FIIterator& start, const std::string& path, std::string& error,
                      const std::function<bool(FIIterator&)>& visit, FIAttribute* argument) {
  FIAttribute message;
  FI::MatchesPtr matches(CreateFIMatches(&start, path, message));
  if (!matches) {
    error = TextOf(message);
    return false;
  }
  if (argument != nullptr) *argument = matches->Argument();
  while (matches->Next()) {
    FIIterator* at = matches->Current();
    if (at != nullptr && !visit(*at)) break;
  }
  return true;
}

std::string PastePathOf(FIIterator& at) {
  FIAttribute path;
  return TextOf(GetFIPastePath(&at, path));
}

}  // namespace fiq
