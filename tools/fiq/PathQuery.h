// One path expression, parsed once and evaluated from a starting position to its first match
// (every match comes from the library's all-matches walk, MatchList.h).
#pragma once

#include <string>

#include "FI.h"
#include "Handles.h"

namespace fiq {

class PathQuery {
 public:
  /// Parses text. A parse error, or text left over after the end of the path (such as the
  /// ".b" of "a(uom).b", which the grammar would otherwise drop silently), makes Parsed()
  /// false with the message in Error().
  explicit PathQuery(const std::string& text);

  bool Parsed() const { return tree_ != nullptr && error_.empty(); }
  /// The parse message ("Parse error, ... in: <text>"), empty when the text parsed.
  const std::string& Error() const { return error_; }
  const std::string& Text() const { return text_; }

  /// A new iterator at the first match, evaluated from a clone of from; null when the path
  /// did not parse or selects nothing, or (with the message in Error()) names a variable that
  /// is not set. from does not move.
  IteratorPtr First(FIIterator& from);

  /// The argument of the last step ("uom" in "a.b(uom)"); null when it has none. Set by First.
  const FIAttribute& Argument() const { return argument_; }

 private:
  std::string text_;
  std::string error_;
  PathPtr tree_;
  FIAttribute argument_;
};

}  // namespace fiq
