// The walks behind fi::Nodes (detail::NodeCursor): the matches of a path and the children of a
// node, each a cursor that owns the iterator standing on its current position.
#pragma once

#include <memory>
#include <string>

#include "FIHolders.h"
#include "fi.hpp"

class FIIterator;
class FIMatches;
class FIPath;

namespace fi::detail {

/// Owns a parse tree made by the library.
using PathPtr = FI::PathPtr;

/// Parses path; fi::ParseError with the parser's message when it does not parse.
PathPtr ParsePath(const std::string& path);

/// Every match of path from start (not moved); fi::ParseError when the path does not parse.
/// Null start gives a walk without positions.
std::unique_ptr<NodeCursor> MakeMatchCursor(FIIterator* start, const std::string& path);
/// The children of parent's node, first to last.
std::unique_ptr<NodeCursor> MakeChildCursor(FIIterator* parent);

}  // namespace fi::detail
