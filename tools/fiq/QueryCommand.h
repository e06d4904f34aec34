// fiq without --shell: evaluates the paths of the command line and prints their results.
#pragma once

#include <string>

#include "FI.h"
#include "FIHost.h"
#include "Console.h"
#include "FiqOptions.h"

namespace fiq {

/// Prints, for each path of options, its matches (paths, attribute values, dumps, JSON lines
/// or one XML document, declared in outputEncoding); messages go to standard error. The
/// variables of options are set at the root first. Returns kExitOk, or kExitNoResult when a
/// path did not parse, selected nothing or lacked the attribute it asked for.
int RunQueries(FIHost::Model& model, const FiqOptions& options, Console& console,
               const std::string& outputEncoding);

/// The markup dump of the subtree at the iterator's position in the given listing mode.
std::string DumpText(FIIterator& at, const ListingMode& listing);

}  // namespace fiq
