// The host's solver: runs the steps a model document describes, synchronously on the caller's
// thread or asynchronously on a worker thread of its own.
//
// Runs. A solve runs every step once, in order; an integration over a span runs all steps once
// per time step until the span is covered, advancing the simulated time after each round (the
// last round covers what remains; a span of 0 runs nothing). Each step emits its messages. A
// step emitting a fatal message ends the run after it; a run in which any step emitted an error
// or worse has failed.
//
// Synchronous runs return the steps' messages in the caller's chain (or, with
// resultChain="internal", in a chain of the solver's own for the calling thread that is returned
// instead); either way the messages belong to the caller, and the solver forgets them at the
// next run on that thread. A synchronous run is refused while another run is in progress, with
// one error message (system 0, number 3).
//
// Asynchronous runs deliver one FISolveMessage notification per step that emits messages, and
// end with exactly one FISolveSuccess or FISolveFailed notification. Starting a run while one is
// in progress stops that one first. Messages in a notification chain belong to the solver: every
// handler gets a chain of its own with fresh messages, and those left in it when the handler
// returns are destroyed. Handlers run on the worker thread, without any lock of the solver held,
// and may call Pause, Resume, Stop, Restart, the asynchronous starts and Detach; they must not
// destroy the solver.
//
// The solver's own messages (system 0): number 0 information, the run completed; 1 error, a bad
// time span; 2 warning, the run was stopped; 3 error, the solver is busy; 4 error, the run
// failed (naming the first step that reported an error); 5 error, the span needs too many time
// steps.
//
// The can-solve check returns a chain of the solver's own for the calling thread, holding the
// messages of the document's <Check> element (plus the busy error while a run is in progress).
// Those messages belong to the solver and stay valid until the next check on that thread or the
// solver's destruction; the caller's chain is left untouched.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostSolverListeners.h"
#include "SolverDocument.h"
#include "XelUtils.h"

namespace FIHost::detail {

class HostSolver final : public FI::Solver {
 public:
  /// setTime (may be empty) is called with the simulated time whenever it changes; during
  /// asynchronous integration it is called on the worker thread.
  HostSolver(SolverSetup setup, std::function<void(double)> setTime);
  /// Stops a run in progress and joins the worker; no handler is called any more.
  ~HostSolver() override;
  HostSolver(const HostSolver&) = delete;
  HostSolver& operator=(const HostSolver&) = delete;

  /// Stops a run in progress and sets the simulated time and the progress back to 0.
  void Initialize() override;
  /// A serial number of this solver, never 0.
  std::uint32_t GetToken() override;
  FI::FIMessageChain& CanSolve(FI::FIMessageChain& chain) override;
  FI::FIMessageChain& SynchronousIntegrate(double time, FI::FIMessageChain& chain) override;
  FI::FIMessageChain& SynchronousSolve(FI::FIMessageChain& chain) override;
  void AsynchronousIntegrate(double time) override;
  void AsynchronousSolve() override;
  /// Holds an asynchronous run before its next step. Outside the worker thread it returns once
  /// the worker is held (or the run has ended); a start the worker has not taken yet (also one
  /// replacing a run that is stopping) is held before its first step. Without a run it does
  /// nothing.
  void Pause() override;
  void Resume() override;
  /// Ends an asynchronous run (it reports FISolveFailed with the stopped warning) and, outside
  /// the worker thread, joins the worker before returning. Synchronous runs are not stopped.
  void Stop() override;
  /// Stops, sets the simulated time back to where the last asynchronous run started, and starts
  /// that run again. Without an earlier asynchronous run it only stops.
  void Restart() override;
  double GetTime() override;
  /// True from an asynchronous start until its run has ended.
  bool IsRunning() override;
  bool IsPaused() override;
  /// Steps done in the current or last run.
  int GetProgress() override;
  /// Kinds 0-2; attaching an (owner, kind) again replaces its handler.
  void Attach(void* owner, int kind, FI::SolverHandler handler) override;
  /// Once it returns (outside a handler), the handler is not called for owner and kind again.
  void Detach(void* owner, int kind) override;

 private:
  struct RunRequest {
    bool integrate = false;
    double span = 0;
    bool restart = false;    // set the time back to restartTime before running
    double restartTime = 0;
  };
  enum class Outcome { kCompleted, kFailed, kStopped, kBadSpan, kTooManyRounds };
  struct RunReport {
    Outcome outcome = Outcome::kCompleted;
    std::string failedStep;  // the first step that emitted an error or worse
  };
  using Emit = std::function<void(const SolverStep&)>;

  // Walks the steps for request; asynchronous walks honour pause, stop and the step delay.
  RunReport RunSteps(const RunRequest& request, bool async, const Emit& emit);
  FI::FIMessageChain& SynchronousRun(const RunRequest& request, FI::FIMessageChain& chain);
  void StartAsync(const RunRequest& request);
  void WorkerLoop();
  void RunAsync(const RunRequest& request);
  // Waits while paused; false when the run is to stop.
  bool Checkpoint();
  void StepDelay();
  void SetTime(double time);
  bool OnWorker() const;
  bool RunInProgress() const { return pending_.has_value() || active_; }
  // Drops the start not yet taken by the worker, which still owes it an end notice. Needs mutex_.
  void DropPendingLocked();
  // Tells the listeners that each dropped start stopped. Called on the worker, mutex_ held by
  // lock (released while the listeners run).
  void ReportDroppedLocked(std::unique_lock<std::mutex>& lock);

  const SolverSetup setup_;
  const std::function<void(double)> setTime_;
  const std::uint32_t token_;
  HostSolverListeners listeners_;

  std::mutex controlMutex_;  // serialises starting and joining the worker (off the worker)
  std::thread worker_;

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  std::optional<RunRequest> pending_;
  int dropped_ = 0;  // starts dropped before the worker took them, not yet reported as stopped
  std::optional<RunRequest> lastRequest_;
  double lastStartTime_ = 0;
  bool active_ = false;
  bool stop_ = false;
  bool shutdown_ = false;
  bool paused_ = false;
  bool parked_ = false;
  bool syncBusy_ = false;
  double time_ = 0;
  int progress_ = 0;
  // The last check's answer per calling thread (each owns its messages), so a check on another
  // thread does not destroy messages a caller is still reading.
  std::map<std::thread::id, FI::FIMessageChain> checkChains_;
  // With resultChain="internal": one chain per calling thread, so a run on another thread does
  // not empty or refill a chain its caller is still taking the messages from. The messages
  // belong to the caller of that thread's last run.
  std::map<std::thread::id, FI::FIMessageChain> resultChains_;
};

}  // namespace FIHost::detail
