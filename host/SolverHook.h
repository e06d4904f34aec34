// Connection between a model and its host solver: the model document hands its <Solver>
// element to the solver's reader, and the model makes its solver from what was read.
#pragma once

#include <functional>
#include <memory>

#include "XelUtils.h"

namespace FIHost::detail {

/// What a <Solver> element describes (steps, time step, messages); defined with the solver.
struct SolverSetup;

/// The handler that reads one <Solver> element of a model document into *setup, creating it
/// when null. Returned on the heap for ElementHandler::AddHandler.
ElementHandler* MakeSolverHandler(std::shared_ptr<SolverSetup>& setup);

/// The host solver of a model. setup may be null (a solver with no steps). setTime is called
/// with the simulated time whenever integration advances it; the model shows it as an attribute
/// of its root. Destroying the solver stops and joins its worker thread.
std::unique_ptr<FI::Solver> MakeHostSolver(std::shared_ptr<SolverSetup> setup,
                                           std::function<void(double)> setTime);

}  // namespace FIHost::detail
