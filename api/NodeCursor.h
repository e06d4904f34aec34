// The walks behind fi::Nodes: the matches of a path and the children of a node, each a cursor
// that owns (or borrows) the iterator standing on its current position.
#pragma once

#include <memory>
#include <string>

class FIIterator;
class FIPath;

namespace fi::detail {

/// Releases a parse tree made by the library.
struct PathDeleter {
  void operator()(FIPath* path) const;
};
using PathPtr = std::unique_ptr<FIPath, PathDeleter>;

/// Parses path; fi::ParseError with the parser's message when it does not parse.
PathPtr ParsePath(const std::string& path);

/// A walk over positions. Next moves to the first position on its first call and to the
/// following ones after, and answers the iterator standing there (borrowed, valid until the next
/// call), or null once the walk has ended.
class NodeCursor {
 public:
  virtual ~NodeCursor() = default;
  virtual FIIterator* Next() = 0;
};

/// Every match of path from start (not moved); fi::ParseError when the path does not parse.
/// Null start gives a walk without positions.
std::unique_ptr<NodeCursor> MakeMatchCursor(FIIterator* start, const std::string& path);
/// The children of parent's node, first to last.
std::unique_ptr<NodeCursor> MakeChildCursor(FIIterator* parent);

}  // namespace fi::detail
