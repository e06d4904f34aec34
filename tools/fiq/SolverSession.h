// The shell's solver session: a solver control on the model's solver, the notifications of
// background runs printed as they arrive, and the progress line of a run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FI.h"
#include "Console.h"
#include "Shell.h"

namespace fiq {

class SolverSession : public ShellPart {
 public:
  /// A session on the solver that the model's root node gives (none when it gives none).
  /// liveProgress: print the progress line whenever it changes while a run goes on.
  SolverSession(FI::Entry* root, Console& console, bool liveProgress);
  ~SolverSession() override;

  /// Stops a background run.
  void StopBackground() override;
  /// Withdraws the notification callbacks.
  void Finish() override;
  /// While a run goes on unpaused, its notifications may arrive on the solver's thread.
  const char* Busy() override;
  /// Whether a background run ended failed or stopped since the last call (the stop of a run
  /// that the shell's end stops does not count).
  bool TakeFailure() override;

  /// Whether the model has a solver.
  bool Available() const { return host_ != nullptr; }
  FISolver& Control() { return control_; }
  /// Whether a background run is in progress (paused or not).
  bool Running() { return host_ != nullptr && host_->IsRunning(); }
  bool Paused() { return host_ != nullptr && host_->IsPaused(); }
  /// "solver: running, step 3, time 1.5" (running, paused or idle).
  std::string ProgressLine();
  /// Starts watching a background run that was just started.
  void Started();
  /// Whether a background run was started in this session (so that restart has one to run
  /// again).
  bool EverStarted() const { return everStarted_; }
  enum class WaitEnd { kEnded, kPaused, kInterrupted };
  /// Waits until the background run ends: kPaused when it is paused (it would never end),
  /// kInterrupted when Ctrl-C stopped the wait (the run goes on).
  WaitEnd Wait();

  /// The text rules added to the filter, with their destinations, for listing.
  struct RuleNote {
    int destination;
    std::string text;
  };
  std::vector<RuleNote>& Rules() { return rules_; }

  /// "warning [2/201] text".
  static std::string MessageLine(const FI::FIMessageInfo& message);
  /// One line per message of chain, each after prefix.
  static std::string ChainLines(const std::string& prefix, const FI::FIMessageChain& chain);

 private:
  static void OnSuccess(void* client, FISolverNotify kind, FI::FIMessageChain* chain);
  static void OnFailed(void* client, FISolverNotify kind, FI::FIMessageChain* chain);
  static void OnMessage(void* client, FISolverNotify kind, FI::FIMessageChain* chain);
  void Ended();
  void Monitor();
  void StopMonitor();

  Console& console_;
  FI::Solver* host_ = nullptr;
  FISolverBase control_;
  bool attached_ = false;
  bool everStarted_ = false;
  bool finished_ = false;
  const bool liveProgress_;
  std::vector<RuleNote> rules_;

  std::mutex mutex_;  // guards ended_, failed_, stopping_ and monitorStop_
  std::condition_variable changed_;
  bool ended_ = false;
  bool failed_ = false;
  bool stopping_ = false;
  bool monitorStop_ = false;
  std::thread monitor_;
};

}  // namespace fiq
