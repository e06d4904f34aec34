// What a model document's <Solver> element describes, and the reader that fills it.
//
// Format (all attributes optional unless marked):
//
//   <Solver timeStep="0.5" stepDelayMs="20" resultChain="caller">
//     <Check>
//       <Message severity="warning" system="3" number="7">text</Message>
//     </Check>
//     <Step name="mesh">
//       <Message severity="information" system="3" number="101">meshing done</Message>
//     </Step>
//     <Step name="flash">
//       <Message severity="1" system="4" number="12">flash failed</Message>
//     </Step>
//   </Solver>
//
// - timeStep: the simulated time one integration round covers; a positive finite number
//   (default 1). Integrating over a span repeats all steps once per time step until the span is
//   covered, the last round covering what remains.
// - stepDelayMs: a pause after each step of an asynchronous run, 0-60000 ms (default 0), so
//   that runs can be watched, paused and stopped while they work. Synchronous runs never wait.
// - resultChain: "caller" (default) fills the caller's chain in synchronous runs and returns
//   it; "internal" fills a chain of the solver's own and returns that one instead. Either way
//   the messages belong to the caller; the solver forgets them at the next run.
// - Check: the messages the can-solve check reports (at most one Check element).
// - Step: one unit of work, run in document order; name is required. Each step emits its
//   Message children in order.
// - Message: severity is required, by name ("fatal", "error", "warning", "information",
//   "trace") or by number 0-4 (lower is more serious); system and number are integers
//   (default 0); the element's text is the message text, kept byte for byte.
// A document has at most one Solver element. Any other element inside it, or a bad value, makes
// the load fail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "XelUtils.h"

namespace FIHost::detail {

/// One message a step (or the can-solve check) emits.
struct PlannedMessage {
  FI::FIMessageSeverity severity = FI::FIMessageInformation;
  int system = 0;
  int number = 0;
  std::string text;
};

/// One step of a run: its name and the messages it emits, in order.
struct SolverStep {
  std::string name;
  std::vector<PlannedMessage> messages;
};

/// Where synchronous runs put their messages.
enum class ResultChainMode {
  kCaller,    ///< the caller's own chain is filled and returned
  kInternal,  ///< a chain of the solver's own is filled and returned
};

/// What a <Solver> element describes.
struct SolverSetup {
  double timeStep = 1.0;
  int stepDelayMs = 0;
  ResultChainMode resultChain = ResultChainMode::kCaller;
  std::vector<SolverStep> steps;
  std::vector<PlannedMessage> checks;
  bool solverRead = false;  // a <Solver> element has been read (a second one is refused)
  bool checkRead = false;   // its <Check> element has been read
};

/// Appends setup as a <Solver> element (indented one level, as a child of <Model>) that reads
/// back to the same setup; appends nothing when no <Solver> element was read.
void WriteSolverElement(const SolverSetup& setup, std::string& out);

/// Reads a severity given by name or by number 0-4; false when it is neither.
bool ParseSeverity(const char* text, FI::FIMessageSeverity& out);

}  // namespace FIHost::detail
