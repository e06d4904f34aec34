// The text form of a node's key values inside a backup document: one attribute value that reads
// back as the same values, whatever bytes they hold.
#pragma once

#include <string>
#include <vector>

#include "xel/FIAttribute.h"

namespace fi::core {

/// Appends values as one attribute value: the values' text forms joined by ','. Inside a value,
/// '%', ',', '~', the characters that markup gives a meaning ('"', '\'', '&', '<', '>'), the
/// control bytes, 0x7F and every byte above it are written as '%' and two upper-case hex digits,
/// so the text is plain ASCII that no reader changes. A null value is written as a lone '~'.
void AppendKeyValues(const std::vector<FIAttribute>& values, std::string& out);

/// The values written by AppendKeyValues, as strings (null for a lone '~'). Every text gives at
/// least one value: the empty text is one empty value. A '%' that is not followed by two hex
/// digits stands for itself.
std::vector<FIAttribute> ReadKeyValues(const char* text);

}  // namespace fi::core
