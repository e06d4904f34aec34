// The shared model state and the lazily made solver.
#include "ModelCore.h"

#include <new>
#include <utility>

#include "SolverDocument.h"
#include "SolverHook.h"

namespace FIHost::detail {

ModelCore::ModelCore() = default;

ModelCore::~ModelCore() = default;

// Both fields change together under solverMutex_, so a concurrent GetSolver sees either the old
// pair or the new pair. A solver that was already made stays in place.
void ModelCore::SetSolverSource(std::shared_ptr<SolverSetup> setup,
                                std::function<void(double)> setTime) {
  std::lock_guard<std::mutex> lock(solverMutex_);
  setup_ = std::move(setup);
  setTime_ = std::move(setTime);
}

std::string ModelCore::SolverElement() {
  std::string out;
  std::lock_guard<std::mutex> lock(solverMutex_);
  if (setup_) WriteSolverElement(*setup_, out);
  return out;
}

// The solver is built on the first successful call only. A throw or a null result leaves solver_
// empty, so the next call tries again.
bool ModelCore::GetSolver(FI::Solver** out) {
  if (out == nullptr) return false;
  *out = nullptr;
  std::lock_guard<std::mutex> lock(solverMutex_);
  if (closed_) return false;
  if (!solver_) {
    try {
      solver_ = MakeHostSolver(setup_, setTime_);
    } catch (...) {
      return false;  // no solver: answered as "none"
    }
    if (!solver_) return false;
  }
  *out = solver_.get();
  return true;
}

// Setting closed_ stops GetSolver from building a new solver. Moving solver_ out leaves it null.
std::unique_ptr<FI::Solver> ModelCore::CloseSolver() {
  std::lock_guard<std::mutex> lock(solverMutex_);
  closed_ = true;
  setTime_ = nullptr;
  return std::move(solver_);
}

}  // namespace FIHost::detail
