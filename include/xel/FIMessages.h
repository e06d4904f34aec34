// Solver messages and the host solver interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xelutils_export.h"

namespace FI {

/// Lower numbers are more serious, so suppressing "above" a severity drops chattier messages.
enum FIMessageSeverity : std::int32_t {
  FIMessageFatal = 0,
  FIMessageError = 1,
  FIMessageWarning = 2,
  FIMessageInformation = 3,
  FIMessageTrace = 4,
};

/// One solver message. `text` is a block on the C heap (malloc) owned by the message.
struct FIMessageInfo {
  FIMessageSeverity severity;
  std::int32_t system;
  std::int32_t number;
  char* text;
};

/// Makes a message; the text is copied into a new C-heap block (null text stays null).
/// Returns null when memory runs out.
XELUTILS_EXPORT FIMessageInfo* CreateMessage(FIMessageSeverity severity, int system, int number,
                                             const char* text);
/// Frees the text block (when not null), then the record. Null is ignored.
XELUTILS_EXPORT void DestroyMessage(FIMessageInfo* message);

/// An ordered list of message pointers. The chain does not own its messages: whoever receives
/// messages (the caller of a synchronous run) destroys them, for instance with DestroyAll().
class XELUTILS_EXPORT FIMessageChain {
 public:
  FIMessageChain() = default;
  FIMessageChain(const FIMessageChain&) = default;
  FIMessageChain& operator=(const FIMessageChain&) = default;  ///< copies the pointers

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  FIMessageInfo* operator[](std::size_t i) const { return items_[i]; }
  FIMessageInfo* At(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  void Add(FIMessageInfo* message) { items_.push_back(message); }
  /// Removes the pointer at i (the message itself is untouched).
  void RemoveAt(std::size_t i);
  /// Forgets every pointer without destroying the messages.
  void Clear() { items_.clear(); }
  /// Destroys every message and empties the chain.
  void DestroyAll();

 private:
  std::vector<FIMessageInfo*> items_;
};

}  // namespace FI

/// Kind of an asynchronous solver notification.
enum FISolverNotify {
  FISolveSuccess = 0,  ///< a solve or integration has finished successfully
  FISolveFailed = 1,   ///< a solve or integration has failed
  FISolveMessage = 2,  ///< the solver has produced messages while working
};

namespace FI {

/// The function a solver control registers with the host solver.
typedef void (*SolverHandler)(void* owner, FISolverNotify kind, FIMessageChain* chain);

/// The host's solver. Messages in a chain returned by a synchronous run belong to the caller.
/// Notifications for a kind go to every attached owner's handler until it detaches.
class XELUTILS_EXPORT Solver {
 public:
  virtual ~Solver();
  virtual void Initialize() = 0;
  virtual std::uint32_t GetToken() = 0;
  virtual FIMessageChain& CanSolve(FIMessageChain& chain) = 0;
  virtual FIMessageChain& SynchronousIntegrate(double time, FIMessageChain& chain) = 0;
  virtual FIMessageChain& SynchronousSolve(FIMessageChain& chain) = 0;
  virtual void AsynchronousIntegrate(double time) = 0;
  virtual void AsynchronousSolve() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void Restart() = 0;
  /// Host-side queries that the library does not call; tools use them for progress lines.
  virtual double GetTime() = 0;          ///< simulated time reached by integration
  virtual bool IsRunning() = 0;          ///< an asynchronous run is in progress
  virtual bool IsPaused() = 0;           ///< the asynchronous run is paused
  virtual int GetProgress() = 0;         ///< steps done in the current or last run
  virtual void Attach(void* owner, int kind, SolverHandler handler) = 0;
  virtual void Detach(void* owner, int kind) = 0;
};

}  // namespace FI
