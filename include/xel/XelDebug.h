// Debug output: one process-wide sink for diagnostic text, standard error by default.
#pragma once

#include "xelutils_export.h"

namespace FI {

/// Receives one piece of debug text (usually one line ending in a line feed).
typedef void (*DebugSink)(const char* text, void* context);

/// Writes text to the current sink (standard error by default). Null text is ignored. Safe to
/// call from several threads; the sink is called outside any lock, so it may write debug text
/// itself, and it must be safe for the threads that write.
XELUTILS_EXPORT void OutputDebugText(const char* text);
/// Replaces the sink for the whole process (null restores the default, standard error) and
/// returns the previous one (null when the default was in place) with its context in
/// *previousContext when that is not null. Passing both back restores the previous sink.
XELUTILS_EXPORT DebugSink SetDebugSink(DebugSink sink, void* context, void** previousContext);

}  // namespace FI
