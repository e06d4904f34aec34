// Shell commands for the model's solver: check, solve, integrate, async, pause, resume, stop,
// restart, wait, status and filter.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "SolverSession.h"

namespace fiq {
namespace {

using Run = std::function<bool(Shell&, SolverSession&, const ShellLine&)>;

// Wraps a solver command: it fails when the model has no solver.
std::function<bool(Shell&, const ShellLine&)> WithSolver(SolverSession* session, Run run) {
  // Every solver command is checked for a solver first, so the commands themselves can use the
  // session's control without a null host.
  return [session, run](Shell& shell, const ShellLine& line) {
    if (!session->Available()) return shell.Fail("the model has no solver");
    return run(shell, *session, line);
  };
}

// Accepts a finite, non-negative number that takes the whole text: "1.5" gives 1.5, while "2s",
// "-1", "inf" and an out-of-range value are refused. errno is cleared first because strtod only
// sets it on a range error.
bool ParseTime(const std::string& text, double& time) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  time = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(time) && time >= 0;
}

// Prints and destroys the messages of a synchronous run, which belong to the caller. True
// when one of them is an error or a fatal message: the run failed.
bool TakeMessages(Shell& shell, FI::FIMessageChain& result, FI::FIMessageChain& mine) {
  // The messages are printed before the chains are destroyed below.
  shell.Print(SolverSession::ChainLines("", result));
  bool failed = false;
  for (std::size_t i = 0; i < result.Count(); ++i) {
    // Severities run from fatal at 0 to trace at 4, as kSeverityNames shows, so a message at error
    // or fatal marks the run failed.
    if (result[i] != nullptr && result[i]->severity <= FI::FIMessageError) failed = true;
  }
  result.DestroyAll();
  // The run may hand back mine itself as its result; destroying it only when it is a different
  // chain keeps one chain from being destroyed twice.
  if (&result != &mine) mine.DestroyAll();
  return failed;
}

// The end of a synchronous run: the progress line, and a failure when its messages said so.
bool RunEnded(Shell& shell, SolverSession& session, const char* what, bool failed) {
  // The progress line prints after every synchronous run, whether or not it failed.
  shell.Print(session.ProgressLine() + "\n");
  if (failed) return shell.Fail(std::string(what) + " failed: the run reported an error");
  return true;
}

bool Check(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: check");
  FI::FIMessageChain mine;
  // The check's messages stay the solver's; they are only read here.
  const FI::FIMessageChain& result = session.Control().CanSolve(mine);
  // A check with no messages still prints a line, so its outcome is never silent.
  shell.Print(result.Empty() ? std::string("check: no messages\n")
                             : SolverSession::ChainLines("", result));
  return true;
}

bool Solve(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: solve");
  FI::FIMessageChain mine;
  // Unlike check, a synchronous run's result chain is destroyed here once it has been printed.
  const bool failed = TakeMessages(shell, session.Control().SynchronousSolve(mine), mine);
  return RunEnded(shell, session, "solve", failed);
}

bool Integrate(Shell& shell, SolverSession& session, const ShellLine& line) {
  double time = 0;
  if (line.Count() != 2 || !ParseTime(line.Raw(1), time)) {
    return shell.Fail("usage: integrate TIME (a time span of 0 or more)");
  }
  FI::FIMessageChain mine;
  const bool failed =
      TakeMessages(shell, session.Control().SynchronousIntegrate(time, mine), mine);
  return RunEnded(shell, session, "integrate", failed);
}

bool Async(Shell& shell, SolverSession& session, const ShellLine& line) {
  // Accepts exactly "async solve" (2 words) or "async integrate TIME" (3 words); anything else
  // fails before a run starts.
  static const char* const kUsage = "usage: async solve | async integrate TIME";
  if (line.Count() == 2 && line.Raw(1) == "solve") {
    session.Control().AsynchronousSolve();
  } else if (line.Count() == 3 && line.Raw(1) == "integrate") {
    double time = 0;
    if (!ParseTime(line.Raw(2), time)) return shell.Fail(kUsage);
    session.Control().AsynchronousIntegrate(time);
  } else {
    return shell.Fail(kUsage);
  }
  // Called only after a run was started: it clears the ended flag, marks that restart has a run to
  // repeat and, on a terminal, starts the progress watch.
  session.Started();
  return true;
}

bool Pause(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: pause");
  // Running also counts a paused run, so pausing again is not refused here.
  if (!session.Running()) return shell.Fail("no background run to pause");
  session.Control().Pause();
  return true;
}

bool Resume(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: resume");
  if (!session.Paused()) return shell.Fail("no paused run to resume");
  session.Control().Resume();
  return true;
}

bool Stop(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: stop");
  if (!session.Running()) return shell.Fail("no background run to stop");
  session.Control().Stop();  // returns after the run has reported that it stopped
  return true;
}

bool Restart(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: restart");
  // Restart needs an async run earlier in this session; a solve or integrate does not count.
  if (!session.EverStarted()) {
    return shell.Fail("no background run to restart (start one with async)");
  }
  session.Control().Restart();
  // The watch and the ended flag follow the new run only when the restart left a run going.
  if (session.Running()) session.Started();
  return true;
}

bool Wait(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: wait");
  // A run that ends prints nothing more here, since the notification callbacks have already
  // printed its outcome.
  switch (session.Wait()) {
    case SolverSession::WaitEnd::kPaused:
      return shell.Fail("the run is paused (resume or stop it first)");
    case SolverSession::WaitEnd::kInterrupted:
      shell.Print("stopped waiting; the run goes on (status shows it, wait waits again)\n");
      return true;
    case SolverSession::WaitEnd::kEnded:
      break;
  }
  return true;
}

bool Status(Shell& shell, SolverSession& session, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: status");
  shell.Print(session.ProgressLine() + "\n");
  return true;
}

// "notify", "result" or "both" (also when absent).
bool ParseDestination(const ShellLine& line, std::size_t word, FIFilterDestination& out) {
  // No word, or "both", selects both destinations. The destination must be the last word: in
  // "filter clear notify x" the word after notify makes the line fail.
  if (word >= line.Count() || line.Raw(word) == "both") {
    out = FIFilterNotify | FIFilterResult;
  } else if (line.Raw(word) == "notify") {
    out = FIFilterNotify;
  } else if (line.Raw(word) == "result") {
    out = FIFilterResult;
  } else {
    return false;
  }
  return word + 1 >= line.Count();
}

bool ParseAction(const std::string& text, FIFilterAction& out) {
  if (text == "above") {
    out = FISuppressAbove;
  } else if (text == "equal") {
    out = FISuppressEqual;
  } else if (text == "notequal") {
    out = FISuppressNotEqual;
  } else {
    return false;
  }
  return true;
}

// Each name's index is the severity value ParseSeverity gives it, so "warning" and "2" mean the
// same.
const char* const kSeverityNames[] = {"fatal", "error", "warning", "information", "trace"};

bool ParseSeverity(const std::string& text, FI::FIMessageSeverity& out) {
  for (int i = 0; i < 5; ++i) {
    // The digit form must match to_string exactly: "2" is accepted, "02" is not.
    if (text == kSeverityNames[i] || text == std::to_string(i)) {
      out = static_cast<FI::FIMessageSeverity>(i);
      return true;
    }
  }
  return false;
}

// "a, b and c" of the severities from first to last (inclusive).
std::string SeverityList(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    // The first name gets no separator and the last one gets " and ": SeverityList(0, 2) is
    // "fatal, error and warning", and SeverityList(3, 3) is "information".
    if (i > first) text += i == last ? " and " : ", ";
    text += kSeverityNames[i];
  }
  return text;
}

// What a severity rule lets through and what it drops, in plain words.
std::string SeverityEffect(FIFilterAction action, int severity) {
  const std::string name = kSeverityNames[severity];
  if (action == FISuppressEqual) return "drops " + name + " messages, passes the others";
  if (action == FISuppressNotEqual) return "passes only " + name + " messages, drops the others";
  // "above trace" leaves nothing less serious to drop; "above warning" passes fatal, error and
  // warning and drops information and trace.
  if (severity == 4) return "passes every severity, drops none";
  return "passes " + SeverityList(0, severity) + ", drops " + SeverityList(severity + 1, 4);
}

// The same for a rule on the reporting system or the message number.
std::string ValueEffect(FIFilterAction action, const std::string& what, int value) {
  // Only equal and notequal reach here, since Filter refuses above for system and number before
  // calling.
  const std::string subject =
      what == "system" ? "messages of system " : "messages numbered ";
  if (action == FISuppressEqual) return "drops " + subject + std::to_string(value);
  return "passes only " + subject + std::to_string(value) + ", drops the others";
}

bool ParseNumber(const std::string& text, int& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The result must take the whole text and lie in -2147483647..2147483647, so it fits an int;
  // empty text, "12a" and strtol's range errors are refused.
  if (text.empty() || *end != '\0' || errno != 0 || value < -2147483647L || value > 2147483647L) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

// Which runs a rule applies to, as the listing says it.
const char* DestinationName(int destination) {
  // Any value other than notify or result alone, including both bits together, reads as every run.
  return destination == FIFilterNotify   ? "background runs"
         : destination == FIFilterResult ? "solve and integrate"
                                         : "every run";
}

bool Filter(Shell& shell, SolverSession& session, const ShellLine& line) {
  static const char* const kUsage = "usage: filter [clear|all|severity|system|number ...] (help filter)";
  // The notes are the session's own list and are edited in place, so they outlive this call.
  auto& rules = session.Rules();
  if (line.Count() == 1) {
    // Each line: the rule in the words it was typed with, then what it does. A message is
    // shown only when no rule that applies to its run drops it.
    std::string text;
    for (const auto& rule : rules) {
      text += "filter " + rule.text + " (" + DestinationName(rule.destination) + ")\n";
    }
    shell.Print(rules.empty() ? std::string("filter: no rules, every message passes\n")
                              : text + "a message is shown when no rule drops it\n");
    return true;
  }
  // The filter is read on the solver's thread while a background run delivers.
  if (session.Running()) return shell.Fail("the filter cannot change while a run goes on");
  FIMessageFilter* filter = session.Control().GetFilter();
  const std::string what = line.Raw(1);
  // Only a default; every path below sets it through ParseDestination before use.
  FIFilterDestination destination = FIFilterNotify;
  if (what == "clear" || what == "all") {
    if (!ParseDestination(line, 2, destination)) return shell.Fail(kUsage);
    if (what == "clear") {
      filter->Clear(destination);
      std::vector<SolverSession::RuleNote> kept;
      for (auto& rule : rules) {
        // A note is kept only when it shares no destination bit with the cleared one, so "clear
        // notify" also drops the note of a rule entered for both.
        if ((rule.destination & destination) == 0) kept.push_back(rule);
      }
      rules.swap(kept);
    } else {
      filter->SuppressAll(destination);
      // The note keeps the typed words with what the rule does, for the listing.
      rules.push_back({destination, line.Rest(1) + ": drops every message"});
    }
    return true;
  }
  FIFilterAction action = FISuppressEqual;
  // A value rule needs at least "filter WHAT ACTION VALUE", so its optional destination is word 4.
  if (line.Count() < 4 || !ParseAction(line.Raw(2), action) ||
      !ParseDestination(line, 4, destination)) {
    return shell.Fail(kUsage);
  }
  std::string rule = line.Rest(1) + ": ";
  if (what == "severity") {
    FI::FIMessageSeverity severity = FI::FIMessageFatal;
    if (!ParseSeverity(line.Raw(3), severity)) {
      return shell.Fail("a severity is fatal, error, warning, information, trace or 0-4");
    }
    filter->FilterSeverity(severity, action, destination);
    rule += SeverityEffect(action, severity);
  } else if (what == "system" || what == "number") {
    int number = 0;
    if (!ParseNumber(line.Raw(3), number)) return shell.Fail(what + " takes a whole number");
    // Checked after the number, so "system above x" reports the bad number first.
    if (action == FISuppressAbove) return shell.Fail(what + " takes equal or notequal");
    if (what == "system") {
      filter->FilterSystem(number, action, destination);
    } else {
      filter->FilterNumber(number, action, destination);
    }
    rule += ValueEffect(action, what, number);
  } else {
    return shell.Fail(kUsage);
  }
  // Notes are appended in the order rules were entered, and only once the filter has taken the
  // rule.
  rules.push_back({destination, rule});
  return true;
}

}  // namespace

// One session is made as a shell part and shared by every solver command. Live progress is on only
// when both standard input and output are terminals.
void AddSolverCommands(Shell& shell) {
  SolverSession* session = shell.MakePart<SolverSession>(
      shell.Model().Root(), shell.Io(), isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  shell.AddCommand({"check", "", "run the solver's can-solve check (unfiltered)", "",
                    WithSolver(session, Check)});
  shell.AddCommand({"solve", "", "solve now and print the messages that pass", "",
                    WithSolver(session, Solve)});
  shell.AddCommand({"integrate", "TIME", "integrate over the time span TIME now", "",
                    WithSolver(session, Integrate)});
  shell.AddCommand({"async", "solve | integrate TIME",
                    "run in the background; messages print as they come",
                    "  On a terminal a progress line prints whenever the run moves on; status\n"
                    "  prints it on demand, wait waits for the end of the run.\n",
                    WithSolver(session, Async)});
  shell.AddCommand({"pause", "", "hold the background run before its next step", "",
                    WithSolver(session, Pause)});
  shell.AddCommand({"resume", "", "let a paused run go on", "", WithSolver(session, Resume)});
  shell.AddCommand({"stop", "", "end the background run (it reports that it stopped)", "",
                    WithSolver(session, Stop)});
  shell.AddCommand({"restart", "", "run the last background run again from its start", "",
                    WithSolver(session, Restart)});
  shell.AddCommand({"wait", "", "wait until the background run has ended", "",
                    WithSolver(session, Wait)});
  shell.AddCommand({"status", "", "print the progress line (state, steps, time)",
                    "", WithSolver(session, Status)});
  shell.AddCommand(
      {"filter", "[RULE]", "list, add or clear message filter rules",
       "  filter                                       list the rules added so far\n"
       "  filter clear [DEST]                          remove the rules for DEST\n"
       "  filter all [DEST]                            suppress every message\n"
       "  filter severity above|equal|notequal SEV [DEST]\n"
       "                                               SEV: fatal, error, warning,\n"
       "                                               information, trace or 0-4; above\n"
       "                                               drops the less serious ones\n"
       "  filter system equal|notequal N [DEST]        by the system that reported\n"
       "  filter number equal|notequal N [DEST]        by message number\n"
       "  DEST: notify (background runs), result (solve, integrate) or both (default).\n",
       WithSolver(session, Filter)});
}

}  // namespace fiq
