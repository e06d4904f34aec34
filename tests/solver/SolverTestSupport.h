// Helpers shared by the solver tests: owned message chains, a filter and a control whose
// protected parts the tests reach, and a counting host solver.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FISolver.h"

namespace solver_test {

/// A message as the tests describe it.
struct Msg {
  FI::FIMessageSeverity severity;
  int system;
  int number;
  const char* text;
};

/// A chain that destroys the messages still in it when it goes.
struct OwnedChain {
  FI::FIMessageChain chain;
  OwnedChain() = default;
  explicit OwnedChain(const std::vector<Msg>& messages) { Add(messages); }
  OwnedChain(const OwnedChain&) = delete;
  OwnedChain& operator=(const OwnedChain&) = delete;
  ~OwnedChain() { chain.DestroyAll(); }
  void Add(const std::vector<Msg>& messages) {
    for (const Msg& m : messages) chain.Add(FI::CreateMessage(m.severity, m.system, m.number, m.text));
  }
};

/// The numbers of the messages in a chain, in order.
inline std::vector<int> Numbers(const FI::FIMessageChain& chain) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < chain.Count(); ++i) numbers.push_back(chain[i]->number);
  return numbers;
}

/// A filter the tests can make on their own, with Filter and FilterCheck public.
class TestFilter : public FIFilterBase {
 public:
  TestFilter() = default;
  TestFilter(const TestFilter&) = default;
  TestFilter& operator=(const TestFilter&) = default;
  ~TestFilter() = default;
  using FIFilterBase::Filter;
  using FIFilterBase::FilterCheck;
};

/// A control whose host handler the tests can call directly.
class TestControl : public FISolverBase {
 public:
  using FISolverBase::NotifyHandler;
};

/// One host call as the counting solver saw it.
struct HostCall {
  std::string op;
  void* owner;
  int kind;
  bool operator==(const HostCall& o) const {
    return op == o.op && owner == o.owner && kind == o.kind;
  }
};

/// A host solver that records its calls, keeps (owner, kind) -> handler and can fire
/// notifications. Synchronous runs produce `produce` either in the caller's chain or, with
/// returnOwnChain, in a chain of its own whose messages it then hands over to the caller.
class CountingSolver : public FI::Solver {
 public:
  ~CountingSolver() override {
    checkChain.DestroyAll();  // messages of the can-solve check stay the host's
    ownChain.Clear();         // those were handed to the caller
  }

  void Initialize() override { Log("Initialize"); }
  std::uint32_t GetToken() override {
    Log("GetToken");
    return 0xC0FFEEu;
  }
  FI::FIMessageChain& CanSolve(FI::FIMessageChain&) override {
    Log("CanSolve");
    checkChain.DestroyAll();
    AddTo(checkChain);
    return checkChain;
  }
  FI::FIMessageChain& SynchronousIntegrate(double time, FI::FIMessageChain& chain) override {
    Log("SynchronousIntegrate");
    lastTime = time;
    return Run(chain);
  }
  FI::FIMessageChain& SynchronousSolve(FI::FIMessageChain& chain) override {
    Log("SynchronousSolve");
    return Run(chain);
  }
  void AsynchronousIntegrate(double time) override {
    Log("AsynchronousIntegrate");
    lastTime = time;
  }
  void AsynchronousSolve() override { Log("AsynchronousSolve"); }
  void Pause() override { Log("Pause"); }
  void Resume() override { Log("Resume"); }
  void Stop() override { Log("Stop"); }
  void Restart() override { Log("Restart"); }
  double GetTime() override { return 0; }
  bool IsRunning() override { return false; }
  bool IsPaused() override { return false; }
  int GetProgress() override { return 0; }
  void Attach(void* owner, int kind, FI::SolverHandler handler) override {
    calls.push_back({"Attach", owner, kind});
    handlers[{owner, kind}] = handler;
  }
  void Detach(void* owner, int kind) override {
    calls.push_back({"Detach", owner, kind});
    handlers.erase({owner, kind});
  }

  /// Delivers a notification of kind with fresh messages to every attached owner, as a host
  /// does: the messages left in the chain afterwards are destroyed here.
  void Fire(int kind, const std::vector<Msg>& messages) {
    for (const auto& entry : handlers) {
      if (entry.first.second != kind) continue;
      OwnedChain chain(messages);
      entry.second(entry.first.first, static_cast<FISolverNotify>(kind), &chain.chain);
    }
  }

  int Count(const std::string& op) const {
    int n = 0;
    for (const HostCall& c : calls) n += c.op == op ? 1 : 0;
    return n;
  }

  std::vector<HostCall> calls;
  std::map<std::pair<void*, int>, FI::SolverHandler> handlers;
  std::vector<Msg> produce;
  bool returnOwnChain = false;
  double lastTime = 0;
  FI::FIMessageChain ownChain;
  FI::FIMessageChain checkChain;

 private:
  void Log(const char* op) { calls.push_back({op, nullptr, -1}); }
  void AddTo(FI::FIMessageChain& chain) {
    for (const Msg& m : produce) chain.Add(FI::CreateMessage(m.severity, m.system, m.number, m.text));
  }
  FI::FIMessageChain& Run(FI::FIMessageChain& chain) {
    if (!returnOwnChain) {
      AddTo(chain);
      return chain;
    }
    ownChain.Clear();  // the previous run's messages belong to its caller
    AddTo(ownChain);
    return ownChain;
  }
};

}  // namespace solver_test
