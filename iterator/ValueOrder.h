// ValueOrder: how a condition compares the attribute it reads with its value.
#pragma once

#include "path/FIPathNode.h"
#include "xel/FIAttribute.h"

namespace fi::core {

/// Whether value stands in the relation op to expected. Equal and NotEqual use the equality of
/// FIAttribute (texts byte by byte, a number against a whole-number text numerically). The
/// orderings read both sides as numbers whenever both are numbers or texts that are decimal
/// numbers ("352.4", "-95", "1e-3"), and otherwise use the order of FIAttribute (texts byte
/// by byte). A null value stands in no relation.
bool Compares(FIComparison op, const FIAttribute& value, const FIAttribute& expected);

}  // namespace fi::core
