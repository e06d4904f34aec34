// The solver control: forwards requests to the host solver, filters the messages coming back,
// and fans the host's notifications out to client callbacks.
#include "FISolver.h"

#include <new>
#include <unordered_set>

#include "foundation/EntryPoint.h"

namespace {

constexpr int kKinds[] = {FISolveSuccess, FISolveFailed, FISolveMessage};

// One fan-out in progress on this thread. A callback may delete the control that calls it (once
// it has detached); the control's destructor marks its fan-outs ended, so that they stop without
// touching the deleted control.
struct FanOutRecord {
  const FISolverBase* control;
  bool controlAlive;
  FanOutRecord* outer;
};

thread_local FanOutRecord* tlsFanOuts = nullptr;

// Enters a fan-out of control for the time of one FanOut call.
class FanOutScope {
 public:
  explicit FanOutScope(const FISolverBase* control) : record_{control, true, tlsFanOuts} {
    tlsFanOuts = &record_;
  }
  ~FanOutScope() { tlsFanOuts = record_.outer; }
  FanOutScope(const FanOutScope&) = delete;
  FanOutScope& operator=(const FanOutScope&) = delete;
  bool ControlAlive() const { return record_.controlAlive; }

 private:
  FanOutRecord record_;
};

}  // namespace

FISolverBase::FISolverBase() = default;

FISolverBase::FISolverBase(const FISolverBase& other)
    : FISolver(other),
      successListeners(other.successListeners),
      failedListeners(other.failedListeners),
      messageListeners(other.messageListeners),
      solver(other.solver),
      reference(other.reference),
      solverToken(other.solverToken),
      filter(other.filter) {}

FISolverBase& FISolverBase::operator=(const FISolverBase& other) {
  if (this == &other) return *this;
  // The tables are cleared: the registrations they stood for go with them, or the host would
  // go on calling this control for kinds it has no listeners of.
  WithdrawRegistrations();
  successListeners.clear();
  failedListeners.clear();
  messageListeners.clear();
  successListeners = other.successListeners;
  failedListeners = other.failedListeners;
  messageListeners = other.messageListeners;
  solver = other.solver;
  reference = other.reference;
  solverToken = other.solverToken;
  filter = other.filter;
  return *this;
}

FISolverBase::~FISolverBase() {
  try {
    WithdrawRegistrations();
  } catch (...) {
    // A host error cannot leave a destructor; what could be withdrawn has been.
  }
  for (FanOutRecord* r = tlsFanOuts; r != nullptr; r = r->outer) {
    if (r->control == this) r->controlAlive = false;
  }
}

void FISolverBase::WithdrawRegistrations() {
  if (solver == nullptr) return;
  // As DettachNotify of every remaining client would: the host's detach waits for a delivery
  // to this control in progress on another thread, and none starts afterwards.
  for (int kind : kKinds) {
    if (!TableOf(kind)->empty()) solver->Detach(this, kind);
  }
}

FISolverBase::ListenerTable* FISolverBase::TableOf(int kind) {
  switch (kind) {
    case FISolveSuccess: return &successListeners;
    case FISolveFailed: return &failedListeners;
    case FISolveMessage: return &messageListeners;
    default: return nullptr;
  }
}

void FISolverBase::SetSolver(FI::Solver* host) {
  if (host != solver) {
    // The host is registered exactly for the kinds that have listeners; keep that true
    // across a change of solver, so the old one never calls a control that left it.
    for (int kind : kKinds) {
      if (solver != nullptr && !TableOf(kind)->empty()) solver->Detach(this, kind);
    }
    solver = host;
    for (int kind : kKinds) {
      if (solver != nullptr && !TableOf(kind)->empty()) solver->Attach(this, kind, &NotifyHandler);
    }
  }
  if (solver != nullptr) solverToken = solver->GetToken();
}

void FISolverBase::SetReference(FIReference* owner) { reference = owner; }

void FISolverBase::Initialize() {
  if (solver != nullptr) solver->Initialize();
}

FI::FIMessageChain& FISolverBase::CanSolve(FI::FIMessageChain& chain) {
  if (solver == nullptr) return chain;
  return solver->CanSolve(chain);
}

FI::FIMessageChain& FISolverBase::TakeResult(FI::FIMessageChain& returned,
                                             FI::FIMessageChain& chain) {
  if (&returned != &chain) {
    if (chain.Empty()) {
      chain = returned;
    } else {
      // The caller's chain still holds messages of its own (of an earlier run, say): the run's
      // messages follow them, as a host filling the caller's chain adds them, instead of taking
      // their place and losing them. A message the host listed in both chains is not added again.
      const std::size_t held = chain.Count();
      std::unordered_set<const FI::FIMessageInfo*> listed;
      for (std::size_t i = 0; i < held; ++i) listed.insert(chain[i]);
      for (std::size_t i = 0; i < returned.Count(); ++i) {
        if (listed.count(returned[i]) == 0) chain.Add(returned[i]);
      }
    }
  }
  filter.Filter(FIFilterResult, &chain);
  return chain;
}

FI::FIMessageChain& FISolverBase::SynchronousSolve(FI::FIMessageChain& chain) {
  if (solver == nullptr) return chain;
  return TakeResult(solver->SynchronousSolve(chain), chain);
}

bool FISolverBase::AsynchronousSolve() {
  if (solver != nullptr) solver->AsynchronousSolve();
  return true;
}

FI::FIMessageChain& FISolverBase::SynchronousIntegrate(double time, FI::FIMessageChain& chain) {
  if (solver == nullptr) return chain;
  return TakeResult(solver->SynchronousIntegrate(time, chain), chain);
}

bool FISolverBase::AsynchronousIntegrate(double time) {
  if (solver != nullptr) solver->AsynchronousIntegrate(time);
  return true;
}

void FISolverBase::Stop() {
  if (solver != nullptr) solver->Stop();
}

void FISolverBase::Restart() {
  if (solver != nullptr) solver->Restart();
}

void FISolverBase::Pause() {
  if (solver != nullptr) solver->Pause();
}

void FISolverBase::Resume() {
  if (solver != nullptr) solver->Resume();
}

bool FISolverBase::AttachNotify(void* client, FISolverNotify kind, FISolverCallback callback) {
  ListenerTable* table = TableOf(kind);
  if (table == nullptr || callback == nullptr) return false;
  bool inserted = false;
  const bool stored = fi::core::OrFailure(false, [&] {
    inserted = table->emplace(client, callback).second;
    return true;
  });
  if (!stored) return false;
  // Only the first entry registers: a repeated subscription must not register twice, or one
  // detach would leave the host holding this control.
  if (inserted && table->size() == 1 && solver != nullptr) {
    solver->Attach(this, kind, &NotifyHandler);
  }
  return true;
}

bool FISolverBase::DettachNotify(void* client, FISolverNotify kind) {
  ListenerTable* table = TableOf(kind);
  if (table == nullptr) return false;
  auto found = table->find(client);
  if (found == table->end()) return false;
  // The last entry leaves the host first: the host's detach waits for a delivery to this
  // control on the solver's thread to end, so no fan-out is walking the table when the entry
  // goes, and none starts afterwards.
  if (table->size() == 1 && solver != nullptr) solver->Detach(this, kind);
  table->erase(found);
  return true;
}

FI::FIMessageChain& FISolverBase::GetMessages(FI::FIMessageChain& chain) { return chain; }

FIMessageFilter* FISolverBase::GetFilter() { return &filter; }

FIReference* FISolverBase::GetReference() { return reference; }

void FISolverBase::NotifyHandler(void* owner, FISolverNotify kind, FI::FIMessageChain* chain) {
  if (owner == nullptr) return;
  auto* self = static_cast<FISolverBase*>(owner);
  switch (static_cast<int>(kind)) {
    case FISolveSuccess: self->onSolveSuccess(chain); break;
    case FISolveFailed: self->onSolveFailed(chain); break;
    case FISolveMessage: self->onSolveMessage(chain); break;
    default: break;
  }
}

void FISolverBase::FanOut(ListenerTable& table, FISolverNotify kind, FI::FIMessageChain* chain,
                          bool skipWhenEmpty) {
  FI::FIMessageChain none;  // stands in for a null chain, so callbacks always get one
  FI::FIMessageChain* delivered = chain != nullptr ? filter.Filter(FIFilterNotify, chain) : &none;
  if (skipWhenEmpty && delivered->Empty()) return;
  // Each step looks the next client up afresh, so a callback that changes the table cannot
  // leave the walk on a removed entry; one that deleted this control ends the walk.
  const FanOutScope scope(this);
  auto it = table.begin();
  while (it != table.end()) {
    void* client = it->first;
    it->second(client, kind, delivered);
    if (!scope.ControlAlive()) return;
    it = table.upper_bound(client);
  }
}

void FISolverBase::onSolveSuccess(FI::FIMessageChain* chain) {
  FanOut(successListeners, FISolveSuccess, chain, false);
}

void FISolverBase::onSolveFailed(FI::FIMessageChain* chain) {
  FanOut(failedListeners, FISolveFailed, chain, false);
}

void FISolverBase::onSolveMessage(FI::FIMessageChain* chain) {
  FanOut(messageListeners, FISolveMessage, chain, true);
}

void FISolverBase::onDelete(void* owner, FINotifyType) {
  if (owner != nullptr) static_cast<FISolverBase*>(owner)->onDelete();
}

void FISolverBase::onDelete() {}
