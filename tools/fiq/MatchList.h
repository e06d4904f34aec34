// Every node a path selects, through the library's all-matches walk, and paths to paste back.
#pragma once

#include <functional>
#include <string>

#include "FI.h"

namespace fiq {

/// Calls visit with an iterator on every node path selects from start, in document order, until
/// visit returns false. False, with the library's message in error, when the path is refused
/// (it does not parse, has text after its end, or names an unset variable). argument, when
/// given, receives the attribute name of the path's last step (null when it has none).
bool ForEachPathMatch(FIIterator& start, const std::string& path, std::string& error,
                      const std::function<bool(FIIterator&)>& visit,
                      FIAttribute* argument = nullptr);

/// The path that leads from the model's top node to at's node, pasteable as a path argument.
std::string PastePathOf(FIIterator& at);

}  // namespace fiq
