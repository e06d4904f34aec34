// Every node a path selects, streamed in document order, and path texts that lead back to a node.
#pragma once

#include <string>

#include "fi_export.h"
#include "xel/FIAttribute.h"

class FIIterator;

/// Every node a path selects from an iterator's position, in document order, without duplicates,
/// streamed one at a time. The first node is the one MoveTo reaches.
///
/// Every step tries every candidate (MoveTo takes the first candidate of each step and does not
/// come back to try the others), so a path that MoveTo cannot follow may still select nodes
/// here. Conditions and variables mean what they mean in MoveTo. Nothing is held beyond the
/// walk's current way down: a path over a million candidates gives them one by one.
class FI_EXPORT FIMatches {
 public:
  virtual ~FIMatches();
  /// Moves on to the next node the path selects; false when none is left.
  virtual bool Next() = 0;
  /// An iterator standing on the node Next reached (owned by the FIMatches; valid until the next
  /// call of Next or the end of the FIMatches). Its levels run from the starting iterator's node.
  /// Null before the first Next and after the last.
  virtual FIIterator* Current() = 0;
  /// The attribute name the path's last step gives in parentheses ("uom" in "a.b(uom)"); null
  /// when it gives none.
  virtual const FIAttribute& Argument() const = 0;

 protected:
  FIMatches() = default;
  FIMatches(const FIMatches&) = default;
  FIMatches& operator=(const FIMatches&) = default;
};

/// Null when the path does not parse (or names an unset variable); error then holds the message
/// ("Parse error, ... in: <path>"). The start iterator is borrowed and not moved. Text after the
/// end of the path is an error here (MoveTo ignores it), as is a count variable whose value is
/// not a whole number from 0 up.
FI_EXPORT FIMatches* CreateFIMatches(FIIterator* start, const std::string& path, FIAttribute& error);
/// Destroys an FIMatches with its current iterator; null is ignored.
FI_EXPORT void DeleteFIMatches(FIMatches* matches);
/// A path text that MoveTo takes from the starting node back to the iterator's current node:
/// names quoted where they need it, a key (#(P-102)) or an ordinal (#1) for a node that has
/// same-named siblings before it. Empty at the starting node; null on no node. Returns out.
FI_EXPORT FIAttribute& GetFIPastePath(FIIterator* at, FIAttribute& out);
