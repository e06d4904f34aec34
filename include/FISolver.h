// Solver control: FISolver/FISolverBase over the host solver, and the message filter
// FIMessageFilter/FIFilterBase that decides which solver messages reach the client.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fi_export.h"
#include "XelUtils.h"

class FIReference;

/// Which chains a filter rule applies to; a bit mask (3 applies to both).
enum FIFilterDestination {
  FIFilterNotify = 1,  ///< chains passed to notification callbacks
  FIFilterResult = 2,  ///< chains returned by SynchronousSolve and SynchronousIntegrate
};

/// Both destinations at once: FIFilterNotify | FIFilterResult.
inline FIFilterDestination operator|(FIFilterDestination a, FIFilterDestination b) {
  return static_cast<FIFilterDestination>(static_cast<int>(a) | static_cast<int>(b));
}

/// How a rule compares its value with a message's. Other values never suppress.
enum FIFilterAction {
  FISuppressAbove = 0,     ///< suppress when the message's value is greater (severity rules only)
  FISuppressEqual = 1,     ///< suppress when the values are equal
  FISuppressNotEqual = 2,  ///< suppress when the values differ
};

/// What a filter rule tests.
enum FIFilterRuleKind {
  FIRuleSuppressAll = 1,
  FIRuleSeverity = 2,
  FIRuleSystem = 3,
  FIRuleNumber = 4,
};

/// One filter rule. Fields a rule does not compare hold -2 (severity) or -1 (system, number).
struct FIFilterRule {
  std::int32_t severity;
  std::int32_t system;
  std::int32_t number;
  std::int32_t kind;         ///< an FIFilterRuleKind
  std::int32_t action;       ///< an FIFilterAction; 0 in a suppress-all rule
  std::int32_t destination;  ///< an FIFilterDestination mask
};

/// The rules deciding which solver messages reach the client. Rules only suppress; a message
/// passes a destination when no rule applying to that destination suppresses it. With no
/// rules everything passes.
class FI_EXPORT FIMessageFilter {
 public:
  FIMessageFilter(const FIMessageFilter&) {}
  FIMessageFilter& operator=(const FIMessageFilter&) { return *this; }

  /// Removes every rule whose destination shares a bit with destination (3 removes all).
  virtual void Clear(FIFilterDestination destination) = 0;
  /// Adds a rule suppressing every message for destination.
  virtual void SuppressAll(FIFilterDestination destination) = 0;
  /// Adds a rule comparing messages' severity with severity. With FISuppressAbove, severities
  /// numerically above (less serious than) severity are dropped.
  virtual void FilterSeverity(FI::FIMessageSeverity severity, FIFilterAction action,
                              FIFilterDestination destination) = 0;
  /// Adds a rule comparing messages' system with system (FISuppressAbove never suppresses).
  virtual void FilterSystem(int system, FIFilterAction action,
                            FIFilterDestination destination) = 0;
  /// Adds a rule comparing messages' number with number (FISuppressAbove never suppresses).
  virtual void FilterNumber(int number, FIFilterAction action,
                            FIFilterDestination destination) = 0;

 protected:
  FIMessageFilter() {}
  ~FIMessageFilter() {}
};

class FISolverBase;

/// The filter of a solver control. It exists only as part of an FISolverBase (or a class
/// derived from it); copies have rules of their own.
class FI_EXPORT FIFilterBase : public FIMessageFilter {
 public:
  FIFilterBase(const FIFilterBase& other);
  /// Replaces this filter's rules with copies of other's; self-assignment changes nothing.
  FIFilterBase& operator=(const FIFilterBase& other);

  void Clear(FIFilterDestination destination) override;
  void SuppressAll(FIFilterDestination destination) override;
  void FilterSeverity(FI::FIMessageSeverity severity, FIFilterAction action,
                      FIFilterDestination destination) override;
  void FilterSystem(int system, FIFilterAction action,
                    FIFilterDestination destination) override;
  void FilterNumber(int number, FIFilterAction action,
                    FIFilterDestination destination) override;

 protected:
  FIFilterBase();
  ~FIFilterBase();

  /// Removes from chain every message FilterCheck rejects for destination and destroys it
  /// (text block, then record); the others keep their order. Returns chain (null stays null).
  FI::FIMessageChain* Filter(FIFilterDestination destination, FI::FIMessageChain* chain);
  /// True when message passes destination; a null message passes.
  bool FilterCheck(FIFilterDestination destination, FI::FIMessageInfo* message);

 private:
  friend class FISolverBase;
  // Appends a rule of kind with its compared field set; bad_alloc leaves the rules as they were.
  void AddRule(FIFilterRuleKind kind, std::int32_t severity, std::int32_t system,
               std::int32_t number, std::int32_t action, FIFilterDestination destination);

  std::vector<FIFilterRule> rules;  // in the order they were added
};

/// A client's notification callback: its client pointer, the kind, and the filtered messages.
/// The chain and its messages belong to the host; do not keep them beyond the call.
typedef void (*FISolverCallback)(void* client, FISolverNotify kind, FI::FIMessageChain* chain);

/// Drives the host's solver: checks, synchronous and asynchronous solves and integrations,
/// pause, resume, stop, restart, filtered messages and notification callbacks. The control that
/// FIReference::CreateSolver returns belongs to the caller, who disposes of it with
/// DeleteFISolver (the destructor is not public here).
class FI_EXPORT FISolver {
 public:
  FISolver(const FISolver&) {}
  FISolver& operator=(const FISolver&) { return *this; }

  /// Initialises the host solver.
  virtual void Initialize() = 0;
  /// The host's can-solve check; returns the chain the host returns, unfiltered.
  virtual FI::FIMessageChain& CanSolve(FI::FIMessageChain& chain) = 0;
  /// Solves and returns chain holding the messages that pass the result filter; they belong to
  /// the caller.
  virtual FI::FIMessageChain& SynchronousSolve(FI::FIMessageChain& chain) = 0;
  /// Starts a solve; the outcome arrives as FISolveSuccess or FISolveFailed. Returns true.
  virtual bool AsynchronousSolve() = 0;
  /// Integrates over time and returns chain as SynchronousSolve does.
  virtual FI::FIMessageChain& SynchronousIntegrate(double time, FI::FIMessageChain& chain) = 0;
  /// Starts an integration over time, as AsynchronousSolve. Returns true.
  virtual bool AsynchronousIntegrate(double time) = 0;
  virtual void Stop() = 0;
  virtual void Restart() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  /// Subscribes client for kind (0-2); a second subscription of the same client keeps the first
  /// callback. False for other kinds or a null callback.
  virtual bool AttachNotify(void* client, FISolverNotify kind, FISolverCallback callback) = 0;
  /// Unsubscribes client from kind; false when it was not subscribed or the kind is not 0-2.
  virtual bool DettachNotify(void* client, FISolverNotify kind) = 0;
  /// Returns chain unchanged.
  virtual FI::FIMessageChain& GetMessages(FI::FIMessageChain& chain) = 0;
  /// The control's filter (borrowed; lives as long as the control).
  virtual FIMessageFilter* GetFilter() = 0;
  /// The reference the control was made for (borrowed), or null.
  virtual FIReference* GetReference() = 0;

 protected:
  FISolver() {}
  ~FISolver() {}
};

namespace fi::detail {
/// Orders client pointers by their address taken as an unsigned number.
struct ClientAddressLess {
  bool operator()(const void* a, const void* b) const {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
  }
};
}  // namespace fi::detail

/// The solver control. The host solver is registered with the control for a kind exactly while
/// that kind's listener table is not empty (copies do not register themselves). Not thread-safe:
/// attach and detach must not run while the host may be delivering a notification. A control
/// made by FIReference::CreateSolver is disposed of with DeleteFISolver.
class FI_EXPORT FISolverBase : public FISolver {
 public:
  FISolverBase();
  /// Copies the tables, solver, reference, token and filter rules; registers nothing.
  FISolverBase(const FISolverBase& other);
  /// Clears this control's tables, withdrawing the host registrations they stood for, then
  /// copies as the copy constructor; self-assignment changes nothing.
  FISolverBase& operator=(const FISolverBase& other);
  /// Withdraws the control's host registrations (a detach for every kind whose table still has
  /// callbacks, as DettachNotify of each would), waiting for a delivery to it in progress on
  /// another thread; from inside its own callback the rest of that delivery is skipped. The
  /// host solver must still exist when a control with callbacks goes.
  ~FISolverBase();

  void Initialize() override;
  FI::FIMessageChain& CanSolve(FI::FIMessageChain& chain) override;
  FI::FIMessageChain& SynchronousSolve(FI::FIMessageChain& chain) override;
  bool AsynchronousSolve() override;
  FI::FIMessageChain& SynchronousIntegrate(double time, FI::FIMessageChain& chain) override;
  bool AsynchronousIntegrate(double time) override;
  void Stop() override;
  void Restart() override;
  void Pause() override;
  void Resume() override;
  bool AttachNotify(void* client, FISolverNotify kind, FISolverCallback callback) override;
  bool DettachNotify(void* client, FISolverNotify kind) override;
  FI::FIMessageChain& GetMessages(FI::FIMessageChain& chain) override;
  FIMessageFilter* GetFilter() override;
  FIReference* GetReference() override;

  /// Uses host (not owned; may be null) and keeps its token. Registrations held with an earlier
  /// solver move to the new one. Without a solver, host operations do nothing.
  void SetSolver(FI::Solver* host);
  /// Records the reference the control belongs to (not owned).
  void SetReference(FIReference* owner);

 protected:
  /// The handler registered with the host: owner is the FISolverBase; kinds 0-2 fan out.
  static void NotifyHandler(void* owner, FISolverNotify kind, FI::FIMessageChain* chain);
  void onSolveSuccess(FI::FIMessageChain* chain);
  void onSolveFailed(FI::FIMessageChain* chain);
  void onSolveMessage(FI::FIMessageChain* chain);
  /// Shaped as a node listener: calls owner's onDelete() when owner is not null.
  static void onDelete(void* owner, FINotifyType kind);
  /// Does nothing.
  void onDelete();

 private:
  using ListenerTable = std::map<void*, FISolverCallback, fi::detail::ClientAddressLess>;

  ListenerTable* TableOf(int kind);
  // Filters chain for notifications and calls every callback of table with it.
  void FanOut(ListenerTable& table, FISolverNotify kind, FI::FIMessageChain* chain,
              bool skipWhenEmpty);
  // Runs the host's result through the result filter into chain.
  FI::FIMessageChain& TakeResult(FI::FIMessageChain& returned, FI::FIMessageChain& chain);
  // Detaches from the host solver every kind whose table is not empty.
  void WithdrawRegistrations();

  ListenerTable successListeners;
  ListenerTable failedListeners;
  ListenerTable messageListeners;
  FI::Solver* solver = nullptr;
  FIReference* reference = nullptr;
  std::uint32_t solverToken = 0;
  FIFilterBase filter;
};

extern "C" {
/// Disposes of a solver control that FIReference::CreateSolver made (or any plain FISolverBase
/// made with new); the control withdraws its registrations first (see ~FISolverBase). Null, and
/// controls of other classes (a class derived from FISolverBase included: its maker destroys
/// it), are left alone.
FI_EXPORT void DeleteFISolver(FISolver* solver);
}
