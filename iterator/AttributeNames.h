// The attribute names the iterator asks nodes and records for, made once.
#pragma once

#include <string>

#include "xel/FIAttribute.h"

namespace fi::core {

/// "value": the attribute of key entries and of the nodes a condition compares by default.
inline const FIAttribute& ValueName() {
  static const FIAttribute name("value");
  return name;
}

/// "id": the attribute that the markup dumps write first.
inline const std::string& IdName() {
  static const std::string name("id");
  return name;
}

}  // namespace fi::core
