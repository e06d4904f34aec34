// Splitting the leading step off a path text, as a member table's Resolve needs it.
#pragma once

#include <cstddef>
#include <string>

namespace FIHost::detail {

struct LeadingStep {
  /// The step's name: unquoted, without apostrophe, count, conditions or argument. A variable
  /// step ("%v") keeps its percent sign, so it names no child.
  std::string name;
  /// Length of the whole step text (up to the separating full stop).
  std::size_t length = 0;
  /// Just after the separating full stop, or null when the step ends the text.
  const char* rest = nullptr;
};

/// The leading step of text (not null). Full stops inside brackets, parentheses or a quoted
/// string do not separate steps.
LeadingStep SplitLeadingStep(const char* text);

}  // namespace FIHost::detail
