// The solver session: callbacks that print background runs' notifications, waiting for a run
// and the progress line.
#include "SolverSession.h"

#include <chrono>

#include "Interrupt.h"
#include "NodeText.h"

namespace fiq {
namespace {

// Unknown values give null, and MessageLine then prints the number instead, such as "severity 7".
const char* SeverityName(int severity) {
  switch (severity) {
    case FI::FIMessageFatal:
      return "fatal";
    case FI::FIMessageError:
      return "error";
    case FI::FIMessageWarning:
      return "warning";
    case FI::FIMessageInformation:
      return "information";
    case FI::FIMessageTrace:
      return "trace";
    default:
      return nullptr;
  }
}

// Wait and Monitor look at the host at least this often, even when no notification wakes them.
constexpr std::chrono::milliseconds kPollInterval(50);

}  // namespace

// Without a root or a solver from it, host_ stays null and nothing is attached; Available then
// reports false.
SolverSession::SolverSession(FI::Entry* root, Console& console, bool liveProgress)
    : console_(console), liveProgress_(liveProgress) {
  FI::Solver* host = nullptr;
  if (root == nullptr || !root->GetSolver(1, &host) || host == nullptr) return;
  host_ = host;
  control_.SetSolver(host_);
  attached_ = control_.AttachNotify(this, FISolveSuccess, OnSuccess);
  // The attach is written before &&, so every registration is attempted even after one fails;
  // attached_ ends true only when all three succeed.
  attached_ = control_.AttachNotify(this, FISolveFailed, OnFailed) && attached_;
  attached_ = control_.AttachNotify(this, FISolveMessage, OnMessage) && attached_;
}

SolverSession::~SolverSession() { Finish(); }

void SolverSession::StopBackground() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the stop, so the failure notification that stopping may bring is not recorded as
    // a failed run.
    stopping_ = true;
  }
  if (host_ != nullptr && host_->IsRunning()) control_.Stop();
  StopMonitor();
}

// Reads and clears under the lock, so each failure is reported once.
bool SolverSession::TakeFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool failed = failed_;
  failed_ = false;
  return failed;
}

const char* SolverSession::Busy() {
  // No solver, an idle solver or a paused run leaves the shell free.
  if (host_ == nullptr || !host_->IsRunning() || host_->IsPaused()) return nullptr;
  return "a background run is going on (pause or stop it, or wait for it, first)";
}

void SolverSession::Finish() {
  // The destructor calls this again after the shell may already have; the flag makes later calls
  // do nothing.
  if (finished_) return;
  finished_ = true;
  StopBackground();
  // The control does not withdraw its registrations itself; after Stop no run delivers.
  control_.DettachNotify(this, FISolveSuccess);
  control_.DettachNotify(this, FISolveFailed);
  control_.DettachNotify(this, FISolveMessage);
}

std::string SolverSession::MessageLine(const FI::FIMessageInfo& message) {
  const char* severity = SeverityName(message.severity);
  std::string line = severity != nullptr
                         ? std::string(severity)
                         : "severity " + std::to_string(static_cast<int>(message.severity));
  line += " [" + std::to_string(message.system) + "/" + std::to_string(message.number) + "]";
  if (message.text != nullptr) line += std::string(" ") + message.text;
  return line;
}

std::string SolverSession::ChainLines(const std::string& prefix,
                                      const FI::FIMessageChain& chain) {
  std::string text;
  for (std::size_t i = 0; i < chain.Count(); ++i) {
    if (chain[i] != nullptr) text += prefix + MessageLine(*chain[i]) + "\n";
  }
  return text;
}

std::string SolverSession::ProgressLine() {
  if (host_ == nullptr) return "solver: none";
  const char* state = host_->IsRunning() ? (host_->IsPaused() ? "paused" : "running") : "idle";
  return std::string("solver: ") + state + ", step " + std::to_string(host_->GetProgress()) +
         ", time " + FIAttribute(host_->GetTime()).c_str();
}

void SolverSession::OnSuccess(void* client, FISolverNotify, FI::FIMessageChain* chain) {
  auto* session = static_cast<SolverSession*>(client);
  // Runs on the solver's thread; client is the session this constructor registered.
  session->console_.Out(chain != nullptr && !chain->Empty()
                            ? ChainLines("async succeeded: ", *chain)
                            : std::string("async succeeded\n"));
  session->Ended();
}

void SolverSession::OnFailed(void* client, FISolverNotify, FI::FIMessageChain* chain) {
  auto* session = static_cast<SolverSession*>(client);
  session->console_.Out(chain != nullptr && !chain->Empty() ? ChainLines("async failed: ", *chain)
                                                            : std::string("async failed\n"));
  {
    std::lock_guard<std::mutex> lock(session->mutex_);
    if (!session->stopping_) session->failed_ = true;
  }
  session->Ended();
}

void SolverSession::OnMessage(void* client, FISolverNotify, FI::FIMessageChain* chain) {
  auto* session = static_cast<SolverSession*>(client);
  if (chain != nullptr) session->console_.Out(ChainLines("async: ", *chain));
}

// Wakes both Wait and Monitor through the same condition.
void SolverSession::Ended() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

void SolverSession::Started() {
  everStarted_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = false;
  }
  if (!liveProgress_) return;
  // Joined before a new thread is assigned, since assigning over a joinable std::thread terminates
  // the program.
  StopMonitor();  // the watch of an earlier run, ended or not
  monitor_ = std::thread(&SolverSession::Monitor, this);
}

SolverSession::WaitEnd SolverSession::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The end notification comes a moment before the host stops counting the run as running;
  // the host's own state decides, the notification only wakes the wait early.
  while (host_ != nullptr && host_->IsRunning()) {
    if (host_->IsPaused()) return WaitEnd::kPaused;
    if (TakeInterrupt()) return WaitEnd::kInterrupted;
    // Wakes on a notification or after 50 ms, then rechecks the host's state, pause and Ctrl-C.
    changed_.wait_for(lock, kPollInterval);
  }
  return WaitEnd::kEnded;
}

// Runs on a thread of its own while fiq talks to a terminal: prints the progress line whenever
// it changes, until the run ends or the session finishes.
void SolverSession::Monitor() {
  std::string last;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!monitorStop_) {
    // The lock is released while the host is queried and the line printed, so callbacks taking
    // mutex_ are not held up by console output.
    lock.unlock();
    const bool running = host_->IsRunning();
    const std::string line = ProgressLine();
    if (line != last) console_.Out(line + "\n");
    last = line;
    lock.lock();
    // running is read before the line, so the line that shows the run no longer running is printed
    // before the loop ends.
    if (!running) break;
    changed_.wait_for(lock, kPollInterval);
  }
  lock.unlock();
}

void SolverSession::StopMonitor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    monitorStop_ = true;
  }
  changed_.notify_all();
  // The flag and the wake let a monitor in its wait notice at once instead of after the next poll.
  if (monitor_.joinable()) monitor_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared again so the next run's monitor does not stop straight away.
  monitorStop_ = false;
}

}  // namespace fiq
