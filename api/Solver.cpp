// fi::Solver and fi::Run: a solver control made through a reference, runs counted by their end
// notices, callbacks held as callables, and the filter applied as a value.
#include "fi.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "FIReference.h"
#include "FISolver.h"
#include "api/ModelCore.h"

namespace fi {

namespace {

// The one place that disposes of solver controls: CreateSolver hands out a control that
// belongs to the caller, and DeleteFISolver is its deleter.
void DisposeControl(FISolver* control) { DeleteFISolver(control); }

constexpr FISolverNotify kKinds[] = {FISolveSuccess, FISolveFailed, FISolveMessage};

std::vector<Message> Messages(const FI::FIMessageChain* chain) {
  std::vector<Message> messages;
  if (chain == nullptr) return messages;
  for (std::size_t i = 0; i < chain->Count(); ++i) {
    const FI::FIMessageInfo* info = (*chain)[i];
    if (info == nullptr) continue;
    messages.push_back({static_cast<Severity>(info->severity), info->system, info->number,
                        info->text != nullptr ? info->text : ""});
  }
  return messages;
}

bool Succeeded(const std::vector<Message>& messages) {
  for (const Message& message : messages) {
    if (message.severity <= Severity::error) return false;
  }
  return true;
}

}  // namespace

namespace detail {

/// What a control shares with its runs and with the solver's thread. Runs are numbered by their
/// starts; the host ends every start with one notice, in the order of the starts, so the n-th
/// end notice belongs to run n.
struct SolverState {
  std::mutex mutex;  // guards everything below but control
  std::condition_variable changed;
  std::uint64_t started = 0;
  std::uint64_t ended = 0;
  std::map<std::uint64_t, Outcome> outcomes;  // of the most recent runs
  int lastId = 0;
  std::vector<std::pair<int, Solver::MessageCallback>> messageCallbacks;
  std::vector<std::pair<int, Solver::EndCallback>> endCallbacks;

  std::mutex controlMutex;  // held while a run's handle uses control, and while it goes
  FISolver* control = nullptr;

  static constexpr std::size_t kOutcomesKept = 256;

  static void OnNotice(void* client, FISolverNotify kind, FI::FIMessageChain* chain) {
    static_cast<SolverState*>(client)->Notice(kind, Messages(chain));
  }

  void Notice(FISolverNotify kind, std::vector<Message> messages) {
    if (kind == FISolveMessage) {
      for (const auto& callback : Copy(messageCallbacks)) callback.second(messages);
      return;
    }
    Outcome outcome{kind == FISolveSuccess, std::move(messages)};
    // The callbacks run before the run counts as ended, so a wait that returns has seen them.
    for (const auto& callback : Copy(endCallbacks)) callback.second(outcome);
    std::lock_guard<std::mutex> lock(mutex);
    if (ended < started) Ended(std::move(outcome));
  }

  // Under mutex.
  void Ended(Outcome outcome) {
    outcomes[++ended] = std::move(outcome);
    while (outcomes.size() > kOutcomesKept) outcomes.erase(outcomes.begin());
    changed.notify_all();
  }

  // After a stop from the caller's thread every run has ended; a start that the host dropped
  // without a notice (one made by a callback while the stop wound the solver down) ends here.
  void StoppedAll() {
    std::lock_guard<std::mutex> lock(mutex);
    while (ended < started) {
      Ended({false, {{Severity::warning, 0, 0, "Solver stopped"}}});
    }
  }

  template <class Callbacks>
  Callbacks Copy(const Callbacks& callbacks) {
    std::lock_guard<std::mutex> lock(mutex);
    return callbacks;
  }

  template <class Work>
  void WithControl(Work work) {
    std::lock_guard<std::mutex> lock(controlMutex);
    if (control != nullptr) work(*control);
  }
};

}  // namespace detail

Solver Node::solver() const { return reference().solver(); }

Solver Reference::solver() {
  // The control remembers the reference it was made through; it gets one of its own.
  if (reference_ == nullptr) throw Error("the reference was moved away");
  FIReference* copy = reference_->Clone();
  if (copy == nullptr) throw std::bad_alloc();
  Reference owner(core_, copy);
  FISolver* control = nullptr;
  if (!copy->CreateSolver(1, &control) || control == nullptr) {
    throw Error("the node " + path() + " gives no solver");
  }
  return Solver(core_, std::move(owner), control);
}

Solver::Solver(std::shared_ptr<detail::ModelCore> core, Reference owner, FISolver* control)
    : core_(std::move(core)),
      owner_(std::make_unique<Reference>(std::move(owner))),
      state_(std::make_shared<detail::SolverState>()) {
  state_->control = control;
  for (FISolverNotify kind : kKinds) {
    control->AttachNotify(state_.get(), kind, &detail::SolverState::OnNotice);
  }
}

Solver::Solver(Solver&& other) noexcept
    : core_(std::move(other.core_)),
      owner_(std::move(other.owner_)),
      state_(std::move(other.state_)),
      filter_(std::move(other.filter_)) {}

Solver& Solver::operator=(Solver&& other) noexcept {
  if (this != &other) {
    Release();
    core_ = std::move(other.core_);
    owner_ = std::move(other.owner_);
    state_ = std::move(other.state_);
    filter_ = std::move(other.filter_);
  }
  return *this;
}

Solver::~Solver() { Release(); }

void Solver::Release() noexcept {
  if (!state_) return;
  bool running;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    running = state_->ended < state_->started;
  }
  {
    std::lock_guard<std::mutex> lock(state_->controlMutex);
    FISolver* control = std::exchange(state_->control, nullptr);
    if (control != nullptr) {
      // Stopped first: the control must not be detached while the host may deliver to it.
      if (running) control->Stop();
      for (FISolverNotify kind : kKinds) control->DettachNotify(state_.get(), kind);
      DisposeControl(control);
    }
  }
  state_->StoppedAll();
  state_.reset();
  owner_.reset();
}

FISolver* Solver::raw() const { return state_ ? state_->control : nullptr; }

namespace {

FISolver& ControlOf(const std::shared_ptr<detail::SolverState>& state) {
  if (!state || state->control == nullptr) throw Error("the solver control was moved away");
  return *state->control;
}

// The messages of a synchronous run belong to the caller: copied, then destroyed.
Outcome TakeOutcome(FI::FIMessageChain& returned, FI::FIMessageChain& given) {
  Outcome outcome;
  outcome.messages = Messages(&returned);
  outcome.succeeded = Succeeded(outcome.messages);
  returned.DestroyAll();
  if (&returned != &given) given.DestroyAll();
  return outcome;
}

}  // namespace

void Solver::initialize() { ControlOf(state_).Initialize(); }

std::vector<Message> Solver::check() {
  FI::FIMessageChain chain;
  // The check's messages stay the host's.
  return Messages(&ControlOf(state_).CanSolve(chain));
}

Outcome Solver::solve() {
  FI::FIMessageChain chain;
  return TakeOutcome(ControlOf(state_).SynchronousSolve(chain), chain);
}

Outcome Solver::integrate(double span) {
  FI::FIMessageChain chain;
  return TakeOutcome(ControlOf(state_).SynchronousIntegrate(span, chain), chain);
}

Run Solver::Start(const std::function<void()>& start) {
  ControlOf(state_);
  std::uint64_t ticket;
  {
    // Numbered before the start: its end notice may come before the start returns.
    std::lock_guard<std::mutex> lock(state_->mutex);
    ticket = ++state_->started;
  }
  start();
  return Run(state_, ticket);
}

Run Solver::start_solve() {
  return Start([this] { state_->control->AsynchronousSolve(); });
}

Run Solver::start_integrate(double span) {
  return Start([this, span] { state_->control->AsynchronousIntegrate(span); });
}

Run Solver::restart() {
  ControlOf(state_);
  {
    // The host restarts the last run it was asked for; without one it would start nothing, and
    // the run handed back would never end.
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->started == 0) throw Error("no run to restart: none was started");
  }
  return Start([this] { state_->control->Restart(); });
}

void Solver::pause() { ControlOf(state_).Pause(); }
void Solver::resume() { ControlOf(state_).Resume(); }

void Solver::stop() {
  ControlOf(state_).Stop();
  state_->StoppedAll();
}

int Solver::on_message(MessageCallback callback) {
  ControlOf(state_);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->messageCallbacks.emplace_back(++state_->lastId, std::move(callback));
  return state_->lastId;
}

int Solver::on_end(EndCallback callback) {
  ControlOf(state_);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->endCallbacks.emplace_back(++state_->lastId, std::move(callback));
  return state_->lastId;
}

bool Solver::off(int id) {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto erase = [id](auto& callbacks) {
    for (auto at = callbacks.begin(); at != callbacks.end(); ++at) {
      if (at->first == id) {
        callbacks.erase(at);
        return true;
      }
    }
    return false;
  };
  return erase(state_->messageCallbacks) || erase(state_->endCallbacks);
}

void Solver::set_filter(const Filter& filter) {
  FIMessageFilter* rules = ControlOf(state_).GetFilter();
  rules->Clear(static_cast<FIFilterDestination>(3));
  for (const Filter::Rule& rule : filter.rules()) {
    const auto destination = static_cast<FIFilterDestination>(rule.channel);
    const auto action = static_cast<FIFilterAction>(rule.match);
    switch (rule.kind) {
      case Filter::Kind::all:
        rules->SuppressAll(destination);
        break;
      case Filter::Kind::severity:
        rules->FilterSeverity(static_cast<FI::FIMessageSeverity>(rule.value), action, destination);
        break;
      case Filter::Kind::system:
        rules->FilterSystem(rule.value, action, destination);
        break;
      case Filter::Kind::number:
        rules->FilterNumber(rule.value, action, destination);
        break;
    }
  }
  filter_ = filter;
}

Filter& Filter::suppress_all(Channel channel) {
  rules_.push_back({Kind::all, 0, Match::above, channel});
  return *this;
}

Filter& Filter::severity(Severity severity, Match match, Channel channel) {
  rules_.push_back({Kind::severity, static_cast<int>(severity), match, channel});
  return *this;
}

Filter& Filter::system(int system, Match match, Channel channel) {
  rules_.push_back({Kind::system, system, match, channel});
  return *this;
}

Filter& Filter::number(int number, Match match, Channel channel) {
  rules_.push_back({Kind::number, number, match, channel});
  return *this;
}

bool Filter::operator==(const Filter& other) const {
  if (rules_.size() != other.rules_.size()) return false;
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    const Rule& a = rules_[i];
    const Rule& b = other.rules_[i];
    if (a.kind != b.kind || a.value != b.value || a.match != b.match || a.channel != b.channel) {
      return false;
    }
  }
  return true;
}

bool Run::wait(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [this] { return state_->ended >= ticket_; });
}

void Run::wait() const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->changed.wait(lock, [this] { return state_->ended >= ticket_; });
}

bool Run::done() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->ended >= ticket_;
}

std::optional<Outcome> Run::outcome() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto found = state_->outcomes.find(ticket_);
  if (found == state_->outcomes.end()) return std::nullopt;
  return found->second;
}

void Run::pause() const {
  state_->WithControl([](FISolver& control) { control.Pause(); });
}

void Run::resume() const {
  state_->WithControl([](FISolver& control) { control.Resume(); });
}

void Run::stop() const {
  state_->WithControl([](FISolver& control) { control.Stop(); });
  state_->StoppedAll();
}

}  // namespace fi
