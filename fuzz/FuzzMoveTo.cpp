// Fuzz target: path evaluation on a fixed model. The input is a small script, one command a
// line; every move by path checks that a failed move leaves the iterator exactly where it was
// (same path text, same depth, same variables, Compare 0 with a copy taken before) and that a
// successful one only descends. At the end no host object may outlive the iterators.
//
//   $name=value   sets a variable at the current level
//   ^             MoveToParent          >   MoveToFirstChild      +   MoveToNext
//   ~             continue on a clone (which must compare equal)
//   :text         ResolveAlias(text)
//   =path         MoveTo with a parsed path and its argument
//   *path         every match of CreateFIMatches: each stands below or beside the start, comes
//                 after the one before it in document order, and the first is where MoveTo goes
//   anything else MoveTo(the line)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FIMatches.h"
#include "FuzzSupport.h"

namespace {

using fuzzsupport::IteratorPtr;
using fuzzsupport::PathOf;
using fuzzsupport::PathPtr;

constexpr int kMaxCommands = 64;

std::string FramesOf(FIIterator& it) {
  FIAttribute out;
  it.DumpFrames(out);
  return out.c_str();
}

// Moves it by line (as text, or parsed when byTree) and checks what the move may change.
void CheckedMove(FIIterator& it, const std::string& line, bool byTree) {
  const std::string pathBefore = PathOf(it);
  const int depthBefore = it.Depth();
  const std::string framesBefore = FramesOf(it);
  IteratorPtr before(it.Clone());
  FUZZ_CHECK(before != nullptr);
  FUZZ_CHECK(before->Compare(&it) == 0);

  bool moved = false;
  if (byTree) {
    FIParser parser;
    parser = line;
    FIAttribute error;
    PathPtr tree(parser.CreatePath(error));
    FIAttribute argument("unchanged");
    moved = error.IsNull() && it.MoveTo(tree.get(), argument);
    if (moved) {
      FUZZ_CHECK(argument.IsNull() || argument.GetType() == FIAttribute::FT_STRING);
    }
  } else {
    moved = it.MoveTo(line);
  }

  const std::string pathAfter = PathOf(it);
  if (!moved) {
    FUZZ_CHECK_MSG(pathAfter == pathBefore, "failed move %s: %s -> %s", line.c_str(),
                   pathBefore.c_str(), pathAfter.c_str());
    FUZZ_CHECK_MSG(it.Depth() == depthBefore, "failed move %s changed the depth", line.c_str());
    FUZZ_CHECK_MSG(it.Compare(before.get()) == 0, "failed move %s moved", line.c_str());
    FUZZ_CHECK_MSG(FramesOf(it) == framesBefore, "failed move %s changed variables", line.c_str());
  } else if (line.find('^') == std::string::npos) {
    // Without a parent step a move only goes down.
    FUZZ_CHECK(it.Depth() >= depthBefore);
    FUZZ_CHECK(it.Compare(before.get()) >= 0);
    FUZZ_CHECK_MSG(pathAfter.compare(0, pathBefore.size(), pathBefore) == 0,
                   "move %s left the way down: %s -> %s", line.c_str(), pathBefore.c_str(),
                   pathAfter.c_str());
  }
}

// The position as the child index at each level from the top: document order is the order of
// these routes (a route before the routes it begins).
std::vector<int> RouteOf(FIIterator& at) {
  IteratorPtr walker(at.Clone());
  FUZZ_CHECK(walker != nullptr);
  std::vector<int> route;
  while (walker->Depth() > 0) {
    int index = 0;
    while (walker->MoveToPrevious()) ++index;
    route.insert(route.begin(), index);
    walker->MoveToParent();
  }
  return route;
}

// Every match of the path from it: in document order without repeats, bounded in number, and
// led by the node MoveTo reaches when it moves. it does not move.
void CheckMatches(FIIterator& it, const std::string& path) {
  const std::string before = PathOf(it);
  FIAttribute error;
  FIMatches* matches = CreateFIMatches(&it, path, error);
  if (!matches) {
    FUZZ_CHECK_MSG(std::string(error.c_str()).rfind("Parse error, ", 0) == 0, "%s", error.c_str());
    return;
  }
  std::vector<int> previous;
  int count = 0;
  while (matches->Next() && ++count <= 1000) {
    FIIterator* at = matches->Current();
    FUZZ_CHECK(at != nullptr);
    std::vector<int> route = RouteOf(*at);
    if (count > 1) FUZZ_CHECK_MSG(previous < route, "%s: matches out of order", path.c_str());
    if (count == 1) {
      IteratorPtr moved(it.Clone());
      if (moved->MoveTo(path)) FUZZ_CHECK_MSG(moved->Compare(at) == 0, "%s: first match", path.c_str());
    }
    previous = std::move(route);
  }
  DeleteFIMatches(matches);
  FUZZ_CHECK(PathOf(it) == before);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceDebugOutput();
  fuzzsupport::FixedModel();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FIHost::Model& model = fuzzsupport::FixedModel();
  const long live = FIHost::Model::LiveObjects();
  {
    IteratorPtr it(CreateBaseFIIterator(model.Root(), false));
    FUZZ_CHECK(it != nullptr);
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int command = 0; command < kMaxCommands && start <= script.size(); ++command) {
      std::size_t end = script.find('\n', start);
      if (end == std::string::npos) end = script.size();
      const std::string line = script.substr(start, end - start);
      start = end + 1;

      const char first = line.empty() ? '\0' : line[0];
      const std::string rest = line.empty() ? std::string() : line.substr(1);
      if (first == '$') {
        const std::size_t equals = rest.find('=');
        const std::string name = rest.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : rest.substr(equals + 1);
        it->SetVariable(name.c_str(), value.c_str());
        FIAttribute got;
        FUZZ_CHECK(it->GetVariable(name.c_str(), got));
        FUZZ_CHECK(std::string(got.c_str()) == value.c_str());
      } else if (line == "^") {
        it->MoveToParent();
      } else if (line == ">") {
        it->MoveToFirstChild();
      } else if (line == "+") {
        it->MoveToNext();
      } else if (line == "~") {
        IteratorPtr copy(it->Clone());
        FUZZ_CHECK(copy != nullptr);
        FUZZ_CHECK(copy->Compare(it.get()) == 0 && PathOf(*copy) == PathOf(*it));
        FUZZ_CHECK(copy->Depth() == it->Depth());
        it = std::move(copy);
      } else if (first == ':') {
        const char* restOut = nullptr;
        IteratorPtr resolved(it->ResolveAlias(rest.c_str(), &restOut));
        if (resolved) {
          FUZZ_CHECK(restOut == nullptr || (restOut >= rest.c_str() &&
                                            restOut <= rest.c_str() + std::strlen(rest.c_str())));
        }
      } else if (first == '=') {
        CheckedMove(*it, rest, true);
      } else if (first == '*') {
        CheckMatches(*it, rest);
      } else {
        CheckedMove(*it, line, false);
      }
    }
  }
  FUZZ_CHECK_MSG(FIHost::Model::LiveObjects() == live, "host objects outlive the iterators");
  return 0;
}
