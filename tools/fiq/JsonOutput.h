// JSON lines for scripts: one object per result, holding the node's path, name, key and
// attributes, and the value that a path argument asked for.
#pragma once

#include <string>

#include "FI.h"

namespace fiq {

/// Appends text as a JSON string literal. Bytes that do not form valid UTF-8 are taken as
/// Latin-1 characters (written as \u00XX), so any node name gives valid JSON; control
/// characters, quotes and backslashes are escaped.
void AppendJsonString(std::string& out, const std::string& text);

/// Appends value as JSON: null, a number for integers and finite reals, a string otherwise.
void AppendJsonValue(std::string& out, const FIAttribute& value);

/// One line (ending in "\n") describing the node the iterator stands on:
/// {"path":..,"name":..,"key":..|null,"attributes":{..}}; with a non-null argument, the
/// members "argument" and "value" (null when the node lacks that attribute) follow.
std::string NodeJsonLine(FIIterator& at, const FIAttribute& argument);

}  // namespace fiq
