// Shell commands that move and look around: cd, up, pwd, ls, find, dump.
#include <cstdlib>

#include "FiqOptions.h"
#include "NodeText.h"
#include "MatchList.h"
#include "PathQuery.h"
#include "QueryCommand.h"
#include "Shell.h"

namespace fiq {
namespace {

bool ChangeNode(Shell& shell, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: cd [PATH]");
  if (line.Count() == 1) {
    // cd alone goes to the root by climbing the whole depth, for example 3 levels from /A/B/C.
    shell.MoveUp(shell.Here().Depth());
    return true;
  }
  ShellTarget target = shell.Resolve(line.Raw(1));
  if (!target.at) return false;
  // A path ending in an argument cannot become a position; the message points to get instead.
  if (!target.argument.IsNull()) {
    return shell.Fail("cd moves to nodes, not attributes (get reads " + line.Raw(1) + ")");
  }
  // The whole target is handed over, together with the number of old levels it kept.
  shell.MoveTo(std::move(target));
  return true;
}

bool Up(Shell& shell, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: up [LEVELS]");
  long levels = 1;
  if (line.Count() == 2) {
    char* end = nullptr;
    levels = std::strtol(line.Raw(1).c_str(), &end, 10);
    // The end pointer check refuses trailing text such as 2x; an empty word parses as 0 and is
    // refused by the bound.
    if (*end != '\0' || levels < 1) return shell.Fail("up takes a number of levels above 0");
  }
  if (shell.Here().Depth() == 0) return shell.Fail("already at the root");
  // Levels beyond the depth are clamped: up 5 at depth 2 moves 2. The clamp also keeps a long too
  // large for int away from the cast.
  shell.MoveUp(levels > shell.Here().Depth() ? shell.Here().Depth() : static_cast<int>(levels));
  return true;
}

bool PrintPath(Shell& shell, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: pwd");
  shell.Print(PathOf(shell.Here()) + "\n");
  return true;
}

// The position a command works on: PATH when given, else a copy of the shell's position.
ShellTarget TargetOf(Shell& shell, const ShellLine& line, std::size_t word) {
  if (line.Count() > word) return shell.Resolve(line.Raw(word));
  // Without the word the target holds only a clone of the position: no argument and an empty path.
  ShellTarget here;
  here.at = CloneOf(shell.Here());
  return here;
}

bool List(Shell& shell, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: ls [PATH]");
  ShellTarget target = TargetOf(shell, line, 1);
  if (!target.at) return false;
  std::string text;
  // Children are walked with a clone, so the target's iterator stays on the listed node.
  IteratorPtr child = CloneOf(*target.at);
  if (child && child->MoveToFirstChild()) {
    do {
      text += NameOf(*child);
      const std::string key = KeyOf(*child);
      if (!key.empty()) text += "(" + key + ")";
      if (child->HasChildren()) text += "/";
      FIAttribute attributes;
      child->DumpAttributes(attributes);
      // Each line joins name, key, slash and the dumped attributes, such as Pump(7)/ followed by
      // the attribute text.
      text += TextOf(attributes) + "\n";
    } while (child->MoveToNext());
  }
  shell.Print(text);
  return true;
}

bool Find(Shell& shell, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: find PATH");
  ShellTarget target = shell.Resolve(line.Raw(1));
  if (!target.at) return false;
  // Every node the path selects; a path through an alias selects from the node it resolves to.
  std::string text;
  bool printed = false;
  auto report = [&](FIIterator& at) {
    // With no argument every match is printed. With one, matches that lack the attribute are
    // skipped and the others print their value.
    if (target.argument.IsNull()) {
      text += PathOf(at) + "\n";
      printed = true;
      return true;
    }
    FIAttribute value;
    at.GetAttribute(target.argument, value);
    if (value.IsNull()) return true;
    text += PathOf(at) + " " + TextOf(target.argument) + "=\"" + TextOf(value) + "\"\n";
    printed = true;
    return true;
  };
  shell.VisitMatches(target, report);
  shell.Print(text);
  // Lines already gathered are printed before this check; for a path with an argument it fails
  // when no match carries the attribute.
  if (!printed) {
    return shell.Fail("no match of " + line.Raw(1) + " has the attribute \"" +
                      TextOf(target.argument) + "\"");
  }
  return true;
}

bool Dump(Shell& shell, const ShellLine& line) {
  static const char* const kUsage = "usage: dump [--mode N] [--names A,B] [PATH]";
  ListingMode listing;
  bool names = false;
  // pathWord equal to Count means no path, and TargetOf then uses the position.
  std::size_t pathWord = line.Count();  // none
  for (std::size_t word = 1; word < line.Count(); ++word) {
    const std::string& option = line.Raw(word);
    std::string error;
    // An option given as the last word has no value to read and is a usage error.
    if ((option == "--mode" || option == "--names") && word + 1 >= line.Count()) {
      return shell.Fail(kUsage);
    }
    if (option == "--mode") {
      if (!ParseListingMode(line.Raw(++word), listing, error)) return shell.Fail(error);
    } else if (option == "--names") {
      SplitNames(line.Plain(++word), listing.names);
      names = true;
    } else if (word + 1 == line.Count()) {
      pathWord = word;
    } else {
      return shell.Fail(kUsage);
    }
  }
  // The names are checked after the loop so that --names may come before --mode.
  if (names && listing.mode != 2 && listing.mode != 3) {
    return shell.Fail("--names goes with --mode 2 or --mode 3");
  }
  ShellTarget target = TargetOf(shell, line, pathWord);
  if (!target.at) return false;
  shell.Print(DumpText(*target.at, listing));
  return true;
}

}  // namespace

void AddNavigationCommands(Shell& shell) {
  shell.AddCommand({"cd", "[PATH]",
                    "move to PATH (no PATH: to the root)",
                    "  PATH is evaluated from the current node; /PATH starts at the root. A first\n"
                    "  step that names an alias of the node it starts from follows the alias.\n", ChangeNode});
  shell.AddCommand({"up", "[LEVELS]", "move up one level, or LEVELS levels", "", Up});
  shell.AddCommand({"pwd", "", "print the path of the current node", "", PrintPath});
  shell.AddCommand({"ls", "[PATH]",
                    "list the children of this node or of PATH's",
                    "  One line per child: its name, its key in parentheses, a / when it has\n"
                    "  children, then its reserved attributes.\n",
                    List});
  shell.AddCommand({"find", "PATH",
                    "print every match of PATH",
                    "  The last step of PATH goes on among the siblings of its first match, as\n"
                    "  fiq --all does. With an argument, PATH(NAME), the attribute is printed.\n",
                    Find});
  shell.AddCommand({"dump", "[--mode N] [--names A,B] [PATH]",
                    "print the markup of this subtree or of PATH's",
                    "  --mode 0 lists the reserved attributes (value and spec_value only on\n"
                    "  leaves), 1 every attribute, 2 only the --names, 3 all but the --names.\n",
                    Dump});
}

}  // namespace fiq
