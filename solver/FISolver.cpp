// The exported deleter of solver controls.
#include <typeinfo>

#include "FISolver.h"

void DeleteFISolver(FISolver* solver) {
  // Neither class has a virtual destructor: only a control that is exactly an FISolverBase (as
  // CreateSolver makes them) can be destroyed through a base pointer soundly.
  if (solver == nullptr || typeid(*solver) != typeid(FISolverBase)) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete static_cast<FISolverBase*>(solver);
#pragma GCC diagnostic pop
}
