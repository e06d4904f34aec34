// PathGrammar: builds the step chain of a path expression from a parser's tokens.
#pragma once

#include <vector>

#include "FIPath.h"
#include "path/FIPathNode.h"

namespace fi::core {

/// Reads tokens from one parser into one tree, reporting the first error into one attribute.
///
/// Grammar (STRING is a string token, the other symbols are operator tokens):
///   path      := step [ '.' path | '(' STRING ')' [any] | any ]
///   step      := ['\''] ['%'] [STRING] [count] condition*
///   count     := '#' ( ['%'] STRING | '(' ['%'] STRING ')' )
///   condition := ['|' | '&'] ['!'] '[' ['?'] path [compare value] ']'
///   compare   := '=' | '!' '=' | '<' ['='] | '>' ['=']
///   value     := STRING ['.' STRING] | '%' STRING | '%' '%' [STRING]
/// An unquoted STRING "**" or "^" as the name makes the any-depth or the parent step; a count
/// STRING is a whole number written in digits; "STRING . STRING" is one value only when it
/// reads as a decimal number. With wholeText, any token after the path's end is an error.
/// Nested paths are kept on an explicit stack, so no input can exhaust the call stack; nesting
/// deeper than kMaxConditionDepth is a parse error.
class PathGrammar {
 public:
  PathGrammar(FIParser& parser, FIAttribute& error, bool wholeText = false)
      : parser_(parser), error_(error), wholeText_(wholeText) {}

  /// Parses into root; returns false after reporting an error.
  bool Run(FIPathNode& root);

 private:
  using Token = FIParser::Token;

  // step head := ['\''] ['%'] [STRING] ['#' ['%'] STRING]
  // Returns true when tokens follow, so that conditions and a terminator may come.
  bool ParseHead(FIPathNode& node);
  // condition opener := ['|' | '&'] ['!'] '['
  // Appends the condition to node and returns its empty sub-path, or null after an error.
  FIPathNode* OpenCondition(FIPathNode& node, std::size_t depth);
  // condition close := ['=' STRING] ']' after the sub-path of node's last condition.
  // Returns true when tokens follow.
  bool CloseCondition(FIPathNode& node);
  // terminator := '.' | '(' STRING ')' any | any
  // Returns the next step after '.', otherwise null (the path has ended, or an error was
  // reported).
  FIPathNode* TakeTerminator(FIPathNode& node);

  bool NextOpensCondition(bool inCondition);
  // value := STRING ['.' STRING] | '%' STRING | '%' '%' [STRING], into condition.
  bool ParseValue(FIPathCondition& condition);
  // count := '#' ... after the '#' was taken.
  bool ParseCount(FIPathNode& node);
  // Replaces the error with message followed by the whole expression.
  void Fail(const char* message);

  FIParser& parser_;
  FIAttribute& error_;
  bool wholeText_ = false;
  bool failed_ = false;
  // Whether the path that ended last took a token as its terminator.
  bool terminated_ = false;
};

/// ParseStep for a text that must hold one path and nothing after it: a token after the path's
/// end (such as "extra" in "a(uom)extra" or ".x" in "a(k).x") is a parse error.
FI_EXPORT bool ParseWholePath(FIParser& parser, FIPathNode& root, FIAttribute& error);

}  // namespace fi::core
