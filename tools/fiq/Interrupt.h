// Ctrl-C in the interactive shell: the signal only notes that it came and wakes the line reader
// (or a wait), so that it drops the line being typed or stops waiting instead of ending fiq.
#pragma once

namespace fiq {

/// Installs the handler for SIGINT; every later Ctrl-C is noted, none ends the process.
void CatchInterrupts();
/// Whether Ctrl-C was pressed since the last call; clears the note.
bool TakeInterrupt();

/// A descriptor that turns readable after a Ctrl-C or a call of Wake, for poll.
int WakeDescriptor();
/// Makes WakeDescriptor readable (from any thread, or from the signal handler).
void Wake();
/// Reads away what made WakeDescriptor readable.
void DrainWake();

}  // namespace fiq
