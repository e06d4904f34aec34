// State that a model shares with all of its nodes: the model lock, the root, the number of link
// entries, and the model's solver. Counted, so a node that outlives its model still has a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "HostNodeNames.h"
#include "ModelMutex.h"
#include "XelUtils.h"
#include "xel/RefCounted.h"

namespace FIHost::detail {

struct SolverSetup;
class HostNode;

class ModelCore : public FI::RefCounted<ModelCore> {
 public:
  /// A new core with one reference.
  ModelCore();
  ModelCore(const ModelCore&) = delete;
  ModelCore& operator=(const ModelCore&) = delete;

  /// Guards every node's name, attributes, children, keys, aliases, registrations and parent
  /// link, and the fields below marked so. Never held while a notification handler runs, and
  /// no node reference is dropped while it is held (a node's destructor takes it).
  ModelMutex& Mutex() { return mutex_; }

  /// The model's root while the model lives, else null. Guarded by Mutex().
  HostNode* root = nullptr;
  /// Number of link entries held by nodes of the model. While it is 0, no walk for links is
  /// needed. Guarded by Mutex().
  std::size_t linkSlots = 0;
  /// The texts of the node names. Guarded by Mutex().
  NodeNames names;

  /// Remembers what the model's solver is made from; it is made on first use.
  void SetSolverSource(std::shared_ptr<SolverSetup> setup, std::function<void(double)> setTime);
  /// The model document's <Solver> element for what was read; empty when there was none.
  std::string SolverElement();
  /// The model's solver (not counted; it lives as long as the model); false with *out null
  /// after the model is gone or when it cannot be made.
  bool GetSolver(FI::Solver** out);
  /// Ends solver use: later GetSolver calls answer false. Returns the solver for the caller to
  /// destroy outside any lock (destroying it joins its worker thread).
  std::unique_ptr<FI::Solver> CloseSolver();

 private:
  friend class FI::RefCounted<ModelCore>;
  ~ModelCore();
  // The last reference has gone.
  static void DestroyLast(ModelCore* core) { delete core; }

  ModelMutex mutex_;

  std::mutex solverMutex_;  // guards the four fields below; never held with mutex_ taken after
  std::shared_ptr<SolverSetup> setup_;
  std::function<void(double)> setTime_;
  std::unique_ptr<FI::Solver> solver_;
  bool closed_ = false;
};

/// Holds one reference on a core.
class CoreRef {
 public:
  CoreRef() = default;
  explicit CoreRef(ModelCore* core) : core_(core) {
    if (core_ != nullptr) core_->AddRef();
  }
  /// Takes over a reference the caller owns.
  static CoreRef Adopt(ModelCore* core) {
    CoreRef r;
    r.core_ = core;
    return r;
  }
  CoreRef(const CoreRef& other) : CoreRef(other.core_) {}
  CoreRef(CoreRef&& other) noexcept : core_(other.core_) { other.core_ = nullptr; }
  CoreRef& operator=(CoreRef other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~CoreRef() {
    if (core_ != nullptr) core_->Release();
  }
  ModelCore* get() const { return core_; }
  ModelCore* operator->() const { return core_; }

 private:
  ModelCore* core_ = nullptr;
};

}  // namespace FIHost::detail
