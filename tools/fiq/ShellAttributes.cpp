// Shell commands for attributes and path variables: get, set, let, vars.
#include "HostAddress.h"
#include "NodeText.h"
#include "Shell.h"

namespace fiq {
namespace {

// An attribute named by a shell word: "NAME" on the current node, or "PATH(NAME)" on the node
// that PATH selects from here.
struct AttributeTarget {
  IteratorPtr at;
  FIAttribute name;
};

bool ResolveAttribute(Shell& shell, const ShellLine& line, std::size_t word,
                      AttributeTarget& target) {
  const std::string& raw = line.Raw(word);
  if (raw.find('(') == std::string::npos) {
    target.at = CloneOf(shell.Here());
    target.name = line.Plain(word);
    return target.at != nullptr;
  }
  ShellTarget path = shell.Resolve(raw);
  if (!path.at) return false;
  if (path.argument.IsNull()) return shell.Fail(raw + " names no attribute");
  target.at = std::move(path.at);
  target.name = path.argument;
  return true;
}

bool Get(Shell& shell, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: get [NAME | PATH(NAME)]");
  if (line.Count() == 1) {
    shell.Print(AttributeLines(AttributesOf(shell.Here())));
    return true;
  }
  AttributeTarget target;
  if (!ResolveAttribute(shell, line, 1, target)) return false;
  FIAttribute value;
  target.at->GetAttribute(target.name, value);
  if (value.IsNull()) {
    return shell.Fail(PathOf(*target.at) + " has no attribute \"" + TextOf(target.name) + "\"");
  }
  shell.Print(TextOf(value) + "\n");
  return true;
}

bool Set(Shell& shell, const ShellLine& line) {
  if (line.Count() != 3) return shell.Fail("usage: set NAME|PATH(NAME) VALUE");
  if (shell.RefuseWhileBusy()) return false;
  AttributeTarget target;
  if (!ResolveAttribute(shell, line, 1, target)) return false;
  std::string error;
  FI::Entry* node = HostNodeAt(shell.Model(), *target.at, error);
  if (node == nullptr) return shell.Fail(error);
  if (!shell.Model().SetAttribute(node, TextOf(target.name), FIAttribute(line.Plain(2)))) {
    return shell.Fail("the host refused to set \"" + TextOf(target.name) + "\"");
  }
  return true;
}

bool Let(Shell& shell, const ShellLine& line) {
  if (line.Count() != 3) return shell.Fail("usage: let NAME VALUE");
  const std::string name = line.Plain(1);
  if (name.empty()) return shell.Fail("a variable needs a name");
  shell.Here().SetVariable(name.c_str(), line.Plain(2).c_str());
  shell.NoteVariable(name);
  return true;
}

// The type column of the variable listing, as the iterator's listing writes it.
const char* TypeTag(const FIAttribute& value) {
  switch (value.GetType()) {
    case FIAttribute::FT_NULL:
      return "NULL";
    case FIAttribute::FT_INT:
      return "INT";
    case FIAttribute::FT_REAL:
      return "REAL";
    default:
      return "STRING";
  }
}

bool Vars(Shell& shell, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: vars");
  // The iterator lists the levels above the current one; the current level's own variables,
  // which it does not list, follow in the same form under the current depth.
  FIAttribute listing;
  shell.Here().DumpFrames(listing);
  std::string text = TextOf(listing);
  bool first = true;
  for (const std::string& name : shell.VariablesHere()) {
    FIAttribute value;
    if (!shell.Here().GetVariable(name.c_str(), value)) continue;
    if (first) text += std::to_string(shell.Here().Depth());
    first = false;
    text += "\t" + name + (name.size() < 8 ? "\t\t" : "\t") + TypeTag(value) + "\t\"" +
            TextOf(value) + "\"\n";
  }
  shell.Print(text);
  return true;
}

}  // namespace

void AddAttributeCommands(Shell& shell) {
  shell.AddCommand({"get", "[NAME | PATH(NAME)]",
                    "print this node's attributes, or one attribute", "", Get});
  shell.AddCommand({"set", "NAME|PATH(NAME) VALUE",
                    "set an attribute through the host (it notifies)", "",
                    Set});
  shell.AddCommand({"let", "NAME VALUE",
                    "set a path variable here (paths read it as %NAME)", "", Let});
  shell.AddCommand({"vars", "", "list the path variables of every level",
                    "", Vars});
}

}  // namespace fiq
