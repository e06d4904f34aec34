// The shell's position, command table, completion and read loop.
#include "Shell.h"

#include <algorithm>
#include <new>

#include "FiqOptions.h"
#include "LineInput.h"
#include "MatchList.h"
#include "NodeText.h"
#include "PathQuery.h"

namespace fiq {
namespace {

// Whether a name must be written quoted in a path (it holds an operator character or a
// quote, or starts or ends with a blank that would be lost).
bool NeedsQuotes(const std::string& name) {
  // An empty name cannot be written as a bare word, so it is quoted as "".
  if (name.empty()) return true;
  if (IsBlank(name.front()) || IsBlank(name.back())) return true;
  return name.find_first_of("%#'&!|()[].=\" \t") != std::string::npos;
}

std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    // A quote inside the name is doubled, so a"b is written as "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace

Shell::Shell(FIHost::Model& model, Console& console, ShellOptions options)
    : model_(model),
      console_(console),
      options_(std::move(options)),
      here_(CreateBaseFIIterator(model.Root(), false)) {
  if (!here_) throw std::bad_alloc();
  // letNames_ keeps one set of variable names per level of the position, the back one being the
  // current node's; it starts with the root's level, which receives the command line's variables.
  letNames_.resize(1);
  for (const auto& variable : options_.variables) {
    here_->SetVariable(variable.first.c_str(), variable.second.c_str());
    NoteVariable(variable.first);
  }
  AddNavigationCommands(*this);
  AddAttributeCommands(*this);
  AddEditingCommands(*this);
  AddReferenceCommands(*this);
  AddCollectionCommands(*this);
  AddSolverCommands(*this);
  AddSessionCommands(*this);
}

Shell::~Shell() { Finish(); }

void Shell::Finish() {
  // Run calls Finish and the destructor calls it again, so the second call must do nothing.
  if (finished_) return;
  finished_ = true;
  // Every part's background work is stopped before any part is finished.
  for (auto& part : parts_) part->StopBackground();
  for (auto& part : parts_) part->Finish();
  // Parts hold library objects made on the model: they go first, while the position and the
  // model are still there.
  while (!parts_.empty()) parts_.pop_back();
}

int Shell::Run(LineInput& input, bool interactive) {
  bool failed = false;
  std::string line;
  bool ended = false;
  while (!quit_) {
    if (!input.Read(interactive ? Prompt() : std::string(), line)) {
      ended = true;
      break;
    }
    // What the user typed is in the terminal's encoding; names are in the document's.
    std::string converted;
    // A line that cannot be converted to the document's encoding is not executed and counts as a
    // failed command.
    const bool succeeded =
        console_.FromTerminal(line, converted)
            ? Execute(converted)
            : Fail("the line holds characters that the model's encoding (" +
                   console_.DocumentEncoding() + ") cannot carry");
    // A background run that ended failed or stopped counts as a failed command.
    const bool runFailed = BackgroundFailed();
    // Background failures are collected after every line, so a command that succeeded still counts
    // as failed when a background run ended badly meanwhile.
    if (succeeded && !runFailed) continue;
    failed = true;
    if (options_.stopOnError) {
      Fail("stopped at the first failure (--stop-on-error)");
      break;
    }
  }
  if (interactive && ended) Print("\n");  // leave the terminal on a fresh line after ^D
  Finish();
  return failed ? kExitNoResult : kExitOk;
}

bool Shell::BackgroundFailed() {
  bool failed = false;
  for (auto& part : parts_) {
    if (part->TakeFailure()) failed = true;
  }
  return failed;
}

bool Shell::Execute(const std::string& line) {
  if (line.find('\0') != std::string::npos) return Fail("the line holds a NUL byte");
  const ShellLine words(line);
  // A blank line or one whose first word starts with # is skipped and counts as success.
  if (words.Count() == 0 || words.Raw(0)[0] == '#') return true;
  const ShellCommand* command = FindCommand(words.Raw(0));
  if (command == nullptr) {
    return Fail("unknown command '" + Visible(words.Raw(0)) + "' (help lists the commands)");
  }
  // Exceptions thrown by a command become failures of that line, so the read loop goes on (unless
  // --stop-on-error ends it).
  try {
    return command->run(*this, words);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& e) {
    return Fail(std::string("the host reported: ") + e.what());
  }
}

const ShellCommand* Shell::FindCommand(const std::string& name) const {
  for (const ShellCommand& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void Shell::AddCommand(ShellCommand command) { commands_.push_back(std::move(command)); }

std::string Shell::Prompt() { return console_.ForTerminal("fiq:" + PathOf(*here_) + "> "); }

bool Shell::Fail(const std::string& message) {
  console_.Err("error: " + message + "\n");
  return false;
}

bool Shell::RefuseWhileBusy() {
  for (auto& part : parts_) {
    if (const char* reason = part->Busy()) {
      Fail(reason);
      return true;
    }
  }
  return false;
}

ShellTarget Shell::Resolve(const std::string& text) {
  ShellTarget target;
  IteratorPtr from = CloneOf(*here_);
  if (!from) {
    Fail("out of memory");
    return target;
  }
  std::string path = text;
  // A leading "/" climbs to the top node, so the rest of the path is read from there.
  if (!path.empty() && path[0] == '/') {
    path.erase(0, 1);
    while (from->MoveToParent()) {
    }
  }
  // ".." steps go up before the rest of the path is evaluated; "." stays.
  while (path == ".." || path.compare(0, 3, "../") == 0) {
    if (!from->MoveToParent()) {
      Fail("the root node has no parent (in " + text + ")");
      return target;
    }
    // "../" is three characters and a final ".." two; for "../../a" two rounds go up twice and
    // leave "a".
    path.erase(0, path.size() > 2 ? 3 : 2);
  }
  if (path == "." || path.compare(0, 2, "./") == 0) path.erase(0, path.size() > 1 ? 2 : 1);
  // keptLevels is the number of variable levels that survive a move to this target: those of from
  // and its ancestors.
  target.keptLevels = from->Depth() + 1;
  // Text that only climbed or stayed, such as "/" or "..", resolves to from itself without any
  // path query.
  if (path.empty() && !text.empty()) {
    target.at = std::move(from);
    return target;
  }
  target.path = path;
  PathQuery query(path);
  if (!query.Parsed()) {
    Fail(query.Error());
    return target;
  }
  target.at = query.First(*from);
  if (target.at) {
    target.argument = query.Argument();
    target.from = std::move(from);
    return target;
  }
  // Not a path from here: perhaps an alias of this node, followed by more steps.
  const char* rest = nullptr;
  IteratorPtr aliased(from->ResolveAlias(path.c_str(), &rest));
  // Compare must differ from zero, so an alias that leads back to from itself is not taken as a
  // match.
  if (aliased && aliased->Compare(from.get()) != 0) {
    PathQuery remainder(rest != nullptr ? rest : "");
    if (remainder.Parsed()) {
      target.at = remainder.First(*aliased);
      target.argument = remainder.Argument();
      target.path = remainder.Text();
      if (target.at) {
        target.from = std::move(aliased);
        return target;
      }
    }
  }
  // A refusal from the first query (such as an unset variable) is shown in preference to "nothing
  // matches".
  Fail(query.Error().empty() ? "nothing matches " + text : query.Error());
  return target;
}

void Shell::MoveTo(ShellTarget target) {
  if (!target.at) return;
  here_ = std::move(target.at);
  TrimLevels(target.keptLevels);
}

long Shell::VisitMatches(ShellTarget& target, const std::function<bool(FIIterator&)>& visit) {
  long visited = 0;
  // All matches are walked from target.from with target.path; the walk's error is ignored, and a
  // target reached without a path (such as "..") is visited once through target.at.
  if (target.from && !target.path.empty()) {
    std::string error;
    ForEachPathMatch(*target.from, target.path, error, [&](FIIterator& at) {
      ++visited;
      return visit(at);
    });
  }
  if (visited == 0 && target.at) {
    visit(*target.at);
    visited = 1;
  }
  return visited;
}

void Shell::MoveUp(int levels) {
  // The loop stops early at the top node, so asking for more levels than the depth just reaches
  // it.
  for (int i = 0; i < levels && here_->MoveToParent(); ++i) {
  }
  TrimLevels(here_->Depth() + 1);
}

void Shell::TrimLevels(int keptLevels) {
  // Sets deeper than keptLevels are dropped, then the list is sized to the new depth; for example,
  // going from depth 3 to a sibling via "../x" keeps 3 sets and adds a fresh empty one for the new
  // level, discarding the old level's variables.
  const std::size_t kept = static_cast<std::size_t>(std::max(keptLevels, 1));
  if (letNames_.size() > kept) letNames_.resize(kept);
  letNames_.resize(static_cast<std::size_t>(here_->Depth()) + 1);
}

void Shell::NoteVariable(const std::string& name) { letNames_.back().insert(name); }

std::vector<std::string> Shell::Complete(const std::string& typed) {
  std::vector<std::string> candidates;
  std::string before;
  // Text that the document's encoding cannot carry yields no candidates.
  if (!console_.FromTerminal(typed, before)) return candidates;
  for (std::string& word : CompleteDocumentText(before)) {
    candidates.push_back(console_.ForTerminal(word));
  }
  return candidates;
}

std::vector<std::string> Shell::CompleteDocumentText(const std::string& before) {
  const ShellLine words(before);
  const bool newWord = before.empty() || IsBlank(before.back());
  // When the cursor follows a blank the word being completed is a new one after the existing
  // words; otherwise it is the last word.
  const std::size_t index = newWord ? words.Count() : words.Count() - 1;
  const std::string typed = newWord ? std::string() : words.Raw(index);
  std::vector<std::string> candidates;
  // The first word, or the argument of help, completes to every command name, unfiltered by what
  // was typed.
  if (index == 0 || (index == 1 && words.Raw(0) == "help")) {
    for (const ShellCommand& command : commands_) candidates.push_back(command.name);
    return candidates;
  }
  // A path: the steps before the last full stop lead to the node whose children complete it.
  std::string path = typed;
  const bool fromRoot = !path.empty() && path[0] == '/';
  if (fromRoot) path.erase(0, 1);
  // For "a.b.c" parent is "a.b", and the candidates are the children of the node that a.b selects.
  const std::size_t dot = path.rfind('.');
  const std::string parent = dot == std::string::npos ? std::string() : path.substr(0, dot);
  IteratorPtr from = CloneOf(*here_);
  if (!from) return candidates;
  if (fromRoot) {
    while (from->MoveToParent()) {
    }
  }
  PathQuery query(parent);
  IteratorPtr at = query.Parsed() ? query.First(*from) : nullptr;
  if (!at) return candidates;
  for (const std::string& name : ChildNamesOf(*at)) {
    const std::string word = NeedsQuotes(name) ? Quoted(name) : name;
    // Children sharing a name are offered once.
    if (std::find(candidates.begin(), candidates.end(), word) == candidates.end()) {
      candidates.push_back(word);
    }
  }
  return candidates;
}

}  // namespace fiq
