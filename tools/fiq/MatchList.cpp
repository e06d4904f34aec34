// Every node a path selects, through the library's all-matches walk, and paths to paste back.
#include "MatchList.h"

#include <memory>

#include "Handles.h"
#include "NodeText.h"

namespace fiq {

bool ForEachPathMatch(FIIterator& start, const std::string& path, std::string& error,
                      const std::function<bool(FIIterator&)>& visit, FIAttribute* argument) {
  FIAttribute message;
  struct Deleter {
    void operator()(FIMatches* m) const { DeleteFIMatches(m); }
  };
  std::unique_ptr<FIMatches, Deleter> matches(CreateFIMatches(&start, path, message));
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

long ForEachShellMatch(FIIterator& here, const std::string& text,
                       const std::function<bool(FIIterator&)>& visit) {
  IteratorPtr start = CloneOf(here);
  if (!start) return 0;
  std::string path = text;
  if (!path.empty() && path[0] == '/') {
    path.erase(0, 1);
    while (start->MoveToParent()) {
    }
  }
  long visited = 0;
  std::string error;
  ForEachPathMatch(*start, path, error, [&](FIIterator& at) {
    ++visited;
    return visit(at);
  });
  return visited;
}

std::string PastePathOf(FIIterator& at) {
  FIAttribute path;
  return TextOf(GetFIPastePath(&at, path));
}

}  // namespace fiq
