// Equality of short texts (names of nodes and attributes), compared in place.
#pragma once

#include <cstddef>
#include <string_view>

namespace FIHost::detail {

/// Names are short: a library call per comparison costs more than the comparison itself.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace FIHost::detail
