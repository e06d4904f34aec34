// The process-wide debug-output sink: standard error unless a caller installs its own.
#include "xel/XelDebug.h"

#include <cstdio>
#include <mutex>

namespace {

// The sink and its context change together, so both sit under one lock. The sink itself is
// called outside the lock, so a sink may write debug text or swap sinks without deadlock.
std::mutex g_sinkLock;
FI::DebugSink g_sink = nullptr;  // null: standard error
void* g_context = nullptr;

}  // namespace

namespace FI {

void OutputDebugText(const char* text) {
  if (text == nullptr) return;
  DebugSink sink = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    sink = g_sink;
    context = g_context;
  }
  if (sink != nullptr) {
    sink(text, context);
  } else {
    std::fputs(text, stderr);
  }
}

DebugSink SetDebugSink(DebugSink sink, void* context, void** previousContext) {
  std::lock_guard<std::mutex> guard(g_sinkLock);
  DebugSink previous = g_sink;
  if (previousContext != nullptr) *previousContext = g_context;
  g_sink = sink;
  g_context = sink != nullptr ? context : nullptr;
  return previous;
}

}  // namespace FI
