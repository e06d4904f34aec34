// Shell commands that change the model through the host: rm, rename, insert. The host sends
// its notifications for each change, so references and collections can be seen reacting.
#include <cstdlib>

#include "HostAddress.h"
#include "NodeText.h"
#include "Shell.h"

namespace fiq {
namespace {

// A node for a change: PATH's node, or the current one when no path is given.
bool ResolveNode(Shell& shell, const ShellLine& line, std::size_t word, IteratorPtr& at) {
  if (word >= line.Count()) {
    at = CloneOf(shell.Here());
    return at != nullptr;
  }
  ShellTarget target = shell.Resolve(line.Raw(word));
  if (!target.at) return false;
  if (!target.argument.IsNull()) return shell.Fail(line.Raw(word) + " names an attribute");
  at = std::move(target.at);
  return true;
}

// Whether ancestor stands on at's node or on one of the nodes on at's way down.
bool IsOnWay(FIIterator& ancestor, FIIterator& at) {
  if (ancestor.Depth() > at.Depth()) return false;
  IteratorPtr up = CloneOf(at);
  while (up && up->Depth() > ancestor.Depth() && up->MoveToParent()) {
  }
  return up && up->Compare(&ancestor) == 0;
}

bool Remove(Shell& shell, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: rm PATH");
  if (shell.RefuseWhileBusy()) return false;
  IteratorPtr at;
  if (!ResolveNode(shell, line, 1, at)) return false;
  if (at->Depth() == 0) return shell.Fail("the root node cannot be removed");
  std::string error;
  FI::Entry* node = HostNodeAt(shell.Model(), *at, error);
  if (node == nullptr) return shell.Fail(error);
  const std::string path = PathOf(*at);
  // The shell must not stay on a node that leaves the model: it moves up above it first.
  if (IsOnWay(*at, shell.Here())) shell.MoveUp(shell.Here().Depth() - at->Depth() + 1);
  if (!shell.Model().Remove(node)) return shell.Fail("the host refused to remove " + path);
  shell.Print("removed " + path + "\n");
  return true;
}

bool Rename(Shell& shell, const ShellLine& line) {
  // Both are required: a forgotten new name must not rename the current node to the path.
  if (line.Count() != 3) {
    return shell.Fail("usage: rename PATH NAME (PATH . is the current node)");
  }
  if (shell.RefuseWhileBusy()) return false;
  IteratorPtr at;
  if (!ResolveNode(shell, line, 1, at)) return false;
  const std::string name = line.Plain(2);
  if (name.empty()) return shell.Fail("a node needs a name");
  std::string error;
  FI::Entry* node = HostNodeAt(shell.Model(), *at, error);
  if (node == nullptr) return shell.Fail(error);
  const std::string path = PathOf(*at);
  if (!shell.Model().Rename(node, name)) return shell.Fail("the host refused to rename " + path);
  shell.Print("renamed " + path + " to " + PathOf(*at) + "\n");
  return true;
}

bool Insert(Shell& shell, const ShellLine& line) {
  static const char* const kUsage = "usage: insert [INDEX] <Node name=\"...\" .../>";
  if (line.Count() < 2) return shell.Fail(kUsage);
  if (shell.RefuseWhileBusy()) return false;
  int index = -1;
  std::size_t fragmentWord = 1;
  if (line.Raw(1)[0] != '<') {
    char* end = nullptr;
    const long value = std::strtol(line.Raw(1).c_str(), &end, 10);
    if (*end != '\0' || value < 0 || value > 1000000000L || line.Count() < 3) {
      return shell.Fail(kUsage);
    }
    index = static_cast<int>(value);
    fragmentWord = 2;
  }
  std::string error;
  FI::Entry* parent = HostNodeAt(shell.Model(), shell.Here(), error);
  if (parent == nullptr) return shell.Fail(error);
  if (shell.Model().Insert(parent, line.Rest(fragmentWord), index) == nullptr) {
    return shell.Fail("the host refused the fragment (a <Node> element with a name, at an "
                      "index within the children)");
  }
  IteratorPtr child = CloneOf(shell.Here());
  const bool found = child && (index < 0 ? child->MoveToLastChild() : child->MoveToChild(index));
  shell.Print("inserted " + (found ? PathOf(*child) : std::string("a node")) + "\n");
  return true;
}

}  // namespace

void AddEditingCommands(Shell& shell) {
  shell.AddCommand({"rm", "PATH", "remove a node with its subtree (the host notifies)", "",
                    Remove});
  shell.AddCommand({"rename", "PATH NAME", "rename PATH's node (. for this one; the host notifies)",
                    "", Rename});
  shell.AddCommand({"insert", "[INDEX] <Node .../>",
                    "insert a node under this one (the host notifies)",
                    "  The fragment is a <Node name=\"...\"> element as in model documents; it may\n"
                    "  hold <Key>, <Link>, <Alias> and further <Node> elements.\n",
                    Insert});
}

}  // namespace fiq
