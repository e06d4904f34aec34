// The host's solver: synchronous and asynchronous runs of a model's steps, and the worker thread.
#include "HostSolver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "SolverHook.h"

namespace FIHost::detail {

namespace {

constexpr double kMaxRounds = 1000000;

// The solver whose worker loop runs on this thread, if any.
thread_local const HostSolver* tlsWorkerOf = nullptr;

std::atomic<std::uint32_t> gNextToken{1};

PlannedMessage OwnMessage(FI::FIMessageSeverity severity, int number, std::string text) {
  return PlannedMessage{severity, 0, number, std::move(text)};
}

PlannedMessage BusyMessage() {
  return OwnMessage(FI::FIMessageError, 3, "The solver is busy with another run");
}

void AddMessage(FI::FIMessageChain& chain, const PlannedMessage& plan) {
  FI::FIMessageInfo* message =
      FI::CreateMessage(plan.severity, plan.system, plan.number, plan.text.c_str());
  if (message != nullptr) chain.Add(message);
}

std::string TimeText(double time) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.12g", time);
  return buffer;
}

}  // namespace

HostSolver::HostSolver(SolverSetup setup, std::function<void(double)> setTime)
    : setup_(std::move(setup)), setTime_(std::move(setTime)), token_(gNextToken++) {}

HostSolver::~HostSolver() {
  listeners_.Clear();  // nothing is delivered while the run winds down
  Stop();
  for (auto& entry : checkChains_) entry.second.DestroyAll();
  resultChains_.clear();  // those messages were handed to the callers (chains do not own them)
}

bool HostSolver::OnWorker() const { return tlsWorkerOf == this; }

void HostSolver::SetTime(double time) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    time_ = time;
  }
  if (setTime_) setTime_(time);
}

void HostSolver::Initialize() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = 0;
  }
  SetTime(0);
}

std::uint32_t HostSolver::GetToken() { return token_; }

FI::FIMessageChain& HostSolver::CanSolve(FI::FIMessageChain&) {
  std::lock_guard<std::mutex> lock(mutex_);
  FI::FIMessageChain& answer = checkChains_[std::this_thread::get_id()];
  answer.DestroyAll();
  for (const PlannedMessage& message : setup_.checks) AddMessage(answer, message);
  if (RunInProgress() || syncBusy_) AddMessage(answer, BusyMessage());
  return answer;
}

FI::FIMessageChain& HostSolver::SynchronousIntegrate(double time, FI::FIMessageChain& chain) {
  RunRequest request;
  request.integrate = true;
  request.span = time;
  return SynchronousRun(request, chain);
}

FI::FIMessageChain& HostSolver::SynchronousSolve(FI::FIMessageChain& chain) {
  return SynchronousRun(RunRequest{}, chain);
}

FI::FIMessageChain& HostSolver::SynchronousRun(const RunRequest& request,
                                               FI::FIMessageChain& chain) {
  FI::FIMessageChain* own = nullptr;  // the calling thread's chain, with resultChain="internal"
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (RunInProgress() || syncBusy_) {
      AddMessage(chain, BusyMessage());
      return chain;
    }
    if (setup_.resultChain == ResultChainMode::kInternal) {
      own = &resultChains_[std::this_thread::get_id()];
      own->Clear();  // the previous run's messages are its caller's now
    }
    syncBusy_ = true;
    progress_ = 0;
  }
  // However the run ends, even by an exception from the model, the solver is free again.
  struct BusyGuard {
    HostSolver& solver;
    ~BusyGuard() {
      {
        std::lock_guard<std::mutex> lock(solver.mutex_);
        solver.syncBusy_ = false;
      }
      solver.changed_.notify_all();  // a waiting asynchronous start may go now
    }
  } busy{*this};
  FI::FIMessageChain& out = own != nullptr ? *own : chain;
  const RunReport report = RunSteps(request, false, [&out](const SolverStep& step) {
    for (const PlannedMessage& message : step.messages) AddMessage(out, message);
  });
  if (report.outcome == Outcome::kBadSpan) {
    AddMessage(out, OwnMessage(FI::FIMessageError, 1,
                               "The time span must be a finite number not below 0"));
  } else if (report.outcome == Outcome::kTooManyRounds) {
    AddMessage(out, OwnMessage(FI::FIMessageError, 5,
                               "The time span needs more than 1000000 time steps"));
  }
  return out;
}

HostSolver::RunReport HostSolver::RunSteps(const RunRequest& request, bool async,
                                           const Emit& emit) {
  RunReport report;
  double rounds = 1;
  double start = 0;
  if (request.integrate) {
    if (!std::isfinite(request.span) || request.span < 0) {
      report.outcome = Outcome::kBadSpan;
      return report;
    }
    rounds = std::ceil(request.span / setup_.timeStep);
    if (!(rounds <= kMaxRounds)) {
      report.outcome = Outcome::kTooManyRounds;
      return report;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    start = time_;
  }
  bool failed = false;
  for (double round = 0; round < rounds; ++round) {
    for (const SolverStep& step : setup_.steps) {
      if (async && !Checkpoint()) {
        report.outcome = Outcome::kStopped;
        return report;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++progress_;
      }
      emit(step);
      bool fatal = false;
      for (const PlannedMessage& message : step.messages) {
        if (message.severity <= FI::FIMessageError && !failed) {
          failed = true;
          report.failedStep = step.name;
        }
        fatal = fatal || message.severity == FI::FIMessageFatal;
      }
      if (fatal) {
        report.outcome = Outcome::kFailed;
        return report;
      }
      if (async) StepDelay();
    }
    if (async && !Checkpoint()) {
      report.outcome = Outcome::kStopped;
      return report;
    }
    if (request.integrate) {
      // Each round's time is computed from the start, so rounding does not accumulate and
      // the last round lands exactly on the end of the span.
      SetTime(start + std::min((round + 1) * setup_.timeStep, request.span));
    }
  }
  report.outcome = failed ? Outcome::kFailed : Outcome::kCompleted;
  return report;
}

bool HostSolver::Checkpoint() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (paused_ && !stop_) {
    parked_ = true;
    changed_.notify_all();  // a Pause waiting for the worker to be held
    changed_.wait(lock);
  }
  parked_ = false;
  return !stop_;
}

void HostSolver::StepDelay() {
  if (setup_.stepDelayMs <= 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(setup_.stepDelayMs),
                    [this] { return stop_ || paused_; });
}

void HostSolver::AsynchronousIntegrate(double time) {
  RunRequest request;
  request.integrate = true;
  request.span = time;
  StartAsync(request);
}

void HostSolver::AsynchronousSolve() { StartAsync(RunRequest{}); }

void HostSolver::StartAsync(const RunRequest& request) {
  auto post = [this, &request] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (active_) {
      stop_ = true;  // the run in progress ends first, reporting that it stopped
      parked_ = false;  // and is held no longer: a pause made now waits for the new run
    }
    DropPendingLocked();         // so does a start the worker has not taken yet
    pending_ = request;
    if (!request.restart) lastRequest_ = request;
    paused_ = false;
  };
  if (OnWorker()) {
    post();  // the worker takes it when the current run has ended
    changed_.notify_all();
    return;
  }
  std::lock_guard<std::mutex> control(controlMutex_);
  post();
  changed_.notify_all();
  if (!worker_.joinable()) worker_ = std::thread(&HostSolver::WorkerLoop, this);
}

void HostSolver::WorkerLoop() {
  tlsWorkerOf = this;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] {
      return shutdown_ || dropped_ > 0 || (pending_.has_value() && !syncBusy_);
    });
    // Every start ends with one notice, also one that never ran: those come first, in order.
    ReportDroppedLocked(lock);
    if (shutdown_) {
      ReportDroppedLocked(lock);  // a stop made while the listeners ran dropped one more
      break;
    }
    if (!pending_ || syncBusy_) continue;
    const RunRequest request = *pending_;
    pending_.reset();
    active_ = true;
    stop_ = false;
    progress_ = 0;
    lastStartTime_ = request.restart ? request.restartTime : time_;
    lock.unlock();
    try {
      if (request.restart) SetTime(request.restartTime);
      RunAsync(request);
    } catch (...) {
      // Out of memory or a failing model: the run ends without its last notification rather
      // than ending the process.
    }
    lock.lock();
    active_ = false;
    parked_ = false;
    if (!pending_) paused_ = false;  // a pause belongs to the run it held
    changed_.notify_all();
  }
  tlsWorkerOf = nullptr;
}

void HostSolver::DropPendingLocked() {
  if (!pending_) return;
  pending_.reset();
  ++dropped_;
}

void HostSolver::ReportDroppedLocked(std::unique_lock<std::mutex>& lock) {
  // One batch: starts that the listeners drop meanwhile are reported after the worker has run
  // what is pending, so a listener answering every stop notice with a new start cannot keep the
  // worker reporting without ever running.
  const int count = dropped_;
  dropped_ = 0;
  if (count == 0) return;
  lock.unlock();
  try {
    for (int i = 0; i < count; ++i) {
      listeners_.Deliver(FISolveFailed, {OwnMessage(FI::FIMessageWarning, 2, "Solver stopped")});
    }
  } catch (...) {
    // Out of memory: those starts end without their notices rather than ending the process.
  }
  lock.lock();
}

void HostSolver::RunAsync(const RunRequest& request) {
  const RunReport report = RunSteps(request, true, [this](const SolverStep& step) {
    if (!step.messages.empty()) listeners_.Deliver(FISolveMessage, step.messages);
  });
  switch (report.outcome) {
    case Outcome::kCompleted: {
      std::string text = request.integrate ? "Integration reached time " + TimeText(GetTime())
                                           : "Solve completed after " +
                                                 std::to_string(GetProgress()) + " steps";
      listeners_.Deliver(FISolveSuccess, {OwnMessage(FI::FIMessageInformation, 0, text)});
      break;
    }
    case Outcome::kFailed:
      listeners_.Deliver(FISolveFailed,
                         {OwnMessage(FI::FIMessageError, 4,
                                     "Step \"" + report.failedStep + "\" reported an error")});
      break;
    case Outcome::kStopped:
      listeners_.Deliver(FISolveFailed, {OwnMessage(FI::FIMessageWarning, 2, "Solver stopped")});
      break;
    case Outcome::kBadSpan:
      listeners_.Deliver(FISolveFailed,
                         {OwnMessage(FI::FIMessageError, 1,
                                     "The time span must be a finite number not below 0")});
      break;
    case Outcome::kTooManyRounds:
      listeners_.Deliver(FISolveFailed,
                         {OwnMessage(FI::FIMessageError, 5,
                                     "The time span needs more than 1000000 time steps")});
      break;
  }
}

void HostSolver::Pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A run that is stopping cannot be held, but a start waiting for it to end can: that is the
  // run the pause is for.
  const auto nothingToHold = [this] { return !RunInProgress() || (stop_ && !pending_); };
  if (nothingToHold()) return;
  paused_ = true;
  changed_.notify_all();
  if (OnWorker()) return;  // the worker holds itself at its next step
  // A start the worker has not taken yet is held before its first step, so there is nothing
  // to wait for (it may itself be waiting for a synchronous run on this very thread).
  changed_.wait(lock, [&] { return parked_ || nothingToHold() || !paused_ || !active_; });
}

void HostSolver::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

void HostSolver::Stop() {
  if (OnWorker()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      DropPendingLocked();
      stop_ = true;
      paused_ = false;
    }
    changed_.notify_all();
    return;
  }
  std::lock_guard<std::mutex> control(controlMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DropPendingLocked();  // the worker reports it before it ends
    stop_ = true;
    shutdown_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  // A start a handler made while the worker wound down: the stop wins, silently (reporting it
  // would let a handler that starts again on every stop notice keep the worker forever).
  pending_.reset();
  dropped_ = 0;
  shutdown_ = false;
  stop_ = false;
  paused_ = false;
  parked_ = false;
}

void HostSolver::Restart() {
  if (!OnWorker()) Stop();
  RunRequest request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!lastRequest_) {
      if (OnWorker()) {
        DropPendingLocked();
        stop_ = true;
      }
      changed_.notify_all();
      return;
    }
    request = *lastRequest_;
    request.restart = true;
    request.restartTime = lastStartTime_;
  }
  StartAsync(request);
}

double HostSolver::GetTime() {
  std::lock_guard<std::mutex> lock(mutex_);
  return time_;
}

bool HostSolver::IsRunning() {
  std::lock_guard<std::mutex> lock(mutex_);
  return RunInProgress();
}

bool HostSolver::IsPaused() {
  std::lock_guard<std::mutex> lock(mutex_);
  return paused_ && RunInProgress();
}

int HostSolver::GetProgress() {
  std::lock_guard<std::mutex> lock(mutex_);
  return progress_;
}

void HostSolver::Attach(void* owner, int kind, FI::SolverHandler handler) {
  listeners_.Attach(owner, kind, handler);
}

void HostSolver::Detach(void* owner, int kind) { listeners_.Detach(owner, kind); }

std::unique_ptr<FI::Solver> MakeHostSolver(std::shared_ptr<SolverSetup> setup,
                                           std::function<void(double)> setTime) {
  return std::make_unique<HostSolver>(setup ? *setup : SolverSetup{}, std::move(setTime));
}

}  // namespace FIHost::detail
