// The interactive shell: a position in the model, the command table, and the loop that reads
// and runs commands until the input ends.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FI.h"
#include "FIHost.h"
#include "Console.h"
#include "Handles.h"
#include "LineInput.h"
#include "ShellLine.h"

namespace fiq {

class Shell;

/// One shell command: its name, its arguments and one line for help, more lines for
/// "help NAME", and what it does (false when it failed; it has printed why).
struct ShellCommand {
  std::string name;
  std::string arguments;
  std::string summary;
  std::string details;
  std::function<bool(Shell&, const ShellLine&)> run;
};

/// A part of the shell with state of its own (the solver session, the references, the
/// selection). Parts end before the shell's position and the model go.
class ShellPart {
 public:
  virtual ~ShellPart() = default;
  /// Ends work that goes on in the background. Called once for every part when the shell ends,
  /// before any part's Finish.
  virtual void StopBackground() {}
  /// Releases the part's library objects. Called once, after every part stopped its
  /// background work.
  virtual void Finish() {}
  /// Why the model and the references must not be touched now (notifications may be under way
  /// on another thread), or null when they may.
  virtual const char* Busy() { return nullptr; }
  /// Whether work of the part failed in the background (a run that ended failed or stopped)
  /// since the last call.
  virtual bool TakeFailure() { return false; }
};

/// How the shell treats failures, and what it starts with.
struct ShellOptions {
  /// Stop reading commands at the first one that fails, or at a background run's failure.
  bool stopOnError = false;
  /// Path variables set at the root before the first command.
  std::vector<std::pair<std::string, std::string>> variables;
};

/// A command's run that works on one of the shell's parts; the shell keeps the part for as long
/// as its commands.
template <class Part>
std::function<bool(Shell&, const ShellLine&)> WithPart(
    Part* part, bool (*run)(Shell&, Part&, const ShellLine&)) {
  return [part, run](Shell& shell, const ShellLine& line) { return run(shell, *part, line); };
}

/// Where a path leads: the new position (null when the path failed), the argument of its last
/// step, and how many levels of the old position (counted from the root) it kept, so that the
/// variables of the deeper levels are known to be gone.
struct ShellTarget {
  IteratorPtr at;
  FIAttribute argument;
  int keptLevels = 0;
  /// The path evaluated after the leading "/", ".." and "." were taken (for going on to the
  /// further matches of its last step); empty for the node they lead to.
  std::string path;
  /// Where path is evaluated from (after the leading steps, or the alias it went through).
  IteratorPtr from;
};

class Shell {
 public:
  /// A shell standing on the model's root node. Builds the command table.
  Shell(FIHost::Model& model, Console& console, ShellOptions options = ShellOptions());
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  /// Reads and runs commands until the input ends or quit (or, with stopOnError, until one
  /// fails). Returns kExitOk, or kExitNoResult when a command or a background run failed.
  int Run(LineInput& input, bool interactive);
  /// Runs one command line; false when it failed. Empty lines and lines starting with '#'
  /// do nothing.
  bool Execute(const std::string& line);
  /// The words that may replace the word being typed at the end of typed (both in the
  /// terminal's encoding).
  std::vector<std::string> Complete(const std::string& typed);
  /// "fiq:PATH> ".
  std::string Prompt();

  // What the commands use.
  FIHost::Model& Model() { return model_; }
  Console& Io() { return console_; }
  /// The shell's position.
  FIIterator& Here() { return *here_; }
  /// Evaluates text from here, or from the root when it starts with '/'. Leading ".." steps
  /// (separated by '/': "../..", "../Pump") go up first, and "." is the current node. On
  /// failure prints the parse message or "nothing matches" and returns a target without
  /// position.
  ShellTarget Resolve(const std::string& text);
  /// Makes target the shell's position.
  void MoveTo(ShellTarget target);
  /// Calls visit on every node the target's path selects from its start (the library's
  /// all-matches walk), or on the target's node alone when the path is empty; the count visited.
  long VisitMatches(ShellTarget& target, const std::function<bool(FIIterator&)>& visit);
  /// Goes up levels levels (fewer at the root).
  void MoveUp(int levels);
  /// Prints "error: message" to standard error and returns false.
  bool Fail(const std::string& message);
  /// True, with an error printed, while a part says that the model and the references must
  /// not be touched (a background run that may deliver notifications).
  ///
  /// A run's only notices are the data changes of the root's time, delivered on the solver's
  /// thread to whatever listens for them there: references (which listen for every kind). So
  /// every command that enters a reference (ref, refs, deref, unref) or changes the model
  /// (set, rm, rename, insert, which notify on the shell's thread) refuses while a run goes
  /// on; so does a change of the filter, which the run reads. The selection listens only for
  /// deletions and invalidations, which no run sends, and the shell's own iterators listen for
  /// nothing, so reading the model and the selection commands go on.
  bool RefuseWhileBusy();
  /// Writes text to standard output.
  void Print(const std::string& text) { console_.Out(text); }

  /// Notes that a variable was set at the current level, for vars.
  void NoteVariable(const std::string& name);
  /// The variables set at the current level that are still there.
  const std::set<std::string>& VariablesHere() const { return letNames_.back(); }

  void AddCommand(ShellCommand command);
  const std::vector<ShellCommand>& Commands() const { return commands_; }
  const ShellCommand* FindCommand(const std::string& name) const;
  /// Makes a part that the shell keeps until it ends; the part returned is borrowed.
  template <class Part, class... Args>
  Part* MakePart(Args&&... args) {
    parts_.push_back(std::make_unique<Part>(std::forward<Args>(args)...));
    return static_cast<Part*>(parts_.back().get());
  }
  /// Ends the loop after the current command.
  void Quit() { quit_ = true; }

 private:
  // Complete on text in the document's encoding.
  std::vector<std::string> CompleteDocumentText(const std::string& before);
  // Whether a part noticed a background failure.
  bool BackgroundFailed();
  // Keeps the variable book in step with the position's levels.
  void TrimLevels(int keptLevels);
  void Finish();

  FIHost::Model& model_;
  Console& console_;
  ShellOptions options_;
  IteratorPtr here_;
  std::vector<ShellCommand> commands_;
  std::vector<std::unique_ptr<ShellPart>> parts_;
  // The names set with let at each level of the position, the root's first.
  std::vector<std::set<std::string>> letNames_;
  bool quit_ = false;
  bool finished_ = false;
};

// The command groups, one file each.
void AddSessionCommands(Shell& shell);
void AddNavigationCommands(Shell& shell);
void AddAttributeCommands(Shell& shell);
void AddEditingCommands(Shell& shell);
void AddReferenceCommands(Shell& shell);
void AddCollectionCommands(Shell& shell);
void AddSolverCommands(Shell& shell);

}  // namespace fiq
