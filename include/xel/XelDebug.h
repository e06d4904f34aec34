// Debug output: one process-wide sink for diagnostic text, standard error by default.
#pragma once

#include "xelutils_export.h"

namespace FI {

/// Receives one piece of debug text (usually one line ending in a line feed).
typedef void (*DebugSink)(const char* text, void* context);

/// Writes text to the current sink. Null text is ignored.
XELUTILS_EXPORT void OutputDebugText(const char* text);
/// Replaces the sink (null restores the default, standard error) and returns the previous one
/// with its context in *previousContext when that is not null.
XELUTILS_EXPORT DebugSink SetDebugSink(DebugSink sink, void* context, void** previousContext);

}  // namespace FI
