// The SIGINT handler and the self-pipe that wakes the line reader.
#include "Interrupt.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace fiq {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

// The pipe's ends; -1 until first used. Made before the handler is installed, so the handler
// only ever reads them.
int wakeEnds[2] = {-1, -1};

void MakePipe() {
  if (wakeEnds[0] >= 0) return;
  if (pipe(wakeEnds) != 0) {
    wakeEnds[0] = wakeEnds[1] = -1;
    return;
  }
  for (int end : wakeEnds) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
}

extern "C" void OnInterrupt(int) {
  interrupted.store(true);
  Wake();  // write() is async-signal-safe
}

}  // namespace

void CatchInterrupts() {
  MakePipe();
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or poll returns, and the reader looks
  sigaction(SIGINT, &action, nullptr);
}

bool TakeInterrupt() { return interrupted.exchange(false); }

int WakeDescriptor() {
  MakePipe();
  return wakeEnds[0];
}

void Wake() {
  if (wakeEnds[1] < 0) return;
  const char byte = 1;
  // A full pipe already wakes the reader: a failed write loses nothing.
  const ssize_t written = write(wakeEnds[1], &byte, 1);
  (void)written;
}

void DrainWake() {
  if (wakeEnds[0] < 0) return;
  char buffer[64];
  while (read(wakeEnds[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace fiq
