// Shell commands about the session itself: help and quit.
#include "Shell.h"

namespace fiq {
namespace {

// Gives "quit" for a command without arguments and "ref NAME [PATH]" for one with them.
std::string Usage(const ShellCommand& command) {
  return command.arguments.empty() ? command.name : command.name + " " + command.arguments;
}

// With one word lists every command with its summary, then the path rules; with a COMMAND prints
// its usage, summary and details.
bool Help(Shell& shell, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: help [COMMAND]");
  if (line.Count() == 2) {
    const ShellCommand* command = shell.FindCommand(line.Raw(1));
    // The name is looked up as typed, without the plain-word treatment.
    if (command == nullptr) return shell.Fail("unknown command '" + line.Raw(1) + "'");
    std::string text = Usage(*command) + "\n  " + command->summary + "\n";
    if (!command->details.empty()) text += command->details;
    shell.Print(text);
    return true;
  }
  // Usages up to this width share their line with the summary; longer ones stand alone.
  constexpr std::size_t kColumn = 24;
  std::string text = "Commands (help COMMAND tells more):\n";
  for (const ShellCommand& command : shell.Commands()) {
    const std::string usage = Usage(command);
    text += "  " + usage;
    // Summaries all start at column 28: "  quit" takes 6 columns and gets 22 spaces, while a usage
    // longer than 24 ends its line and the summary follows 28 spaces on the next.
    text += usage.size() <= kColumn ? std::string(kColumn + 2 - usage.size(), ' ')
                                    : "\n" + std::string(kColumn + 4, ' ');
    text += command.summary + "\n";
  }
  text +=
      "Paths are evaluated from the current node; /PATH starts at the root, ../ goes\n"
      "up a level and . is the current node. A path ending in (NAME) names an\n"
      "attribute. Lines starting with # are comments. Ctrl-C drops the line being\n"
      "typed or stops a wait; Ctrl-D (the end of the input) leaves.\n";
  shell.Print(text);
  return true;
}

bool Quit(Shell& shell, const ShellLine& line) {
  // The usage repeats the word typed, so "exit x" answers "usage: exit".
  if (line.Count() != 1) return shell.Fail("usage: " + line.Raw(0));
  shell.Quit();
  return true;
}

}  // namespace

void AddSessionCommands(Shell& shell) {
  shell.AddCommand({"help", "[COMMAND]", "list the commands, or describe one", "", Help});
  shell.AddCommand(
      {"quit", "", "leave the shell (so does Ctrl-D, the end of the input)", "", Quit});
  // exit and quit run the same Quit.
  shell.AddCommand({"exit", "", "leave the shell", "", Quit});
}

}  // namespace fiq
