// Parsing a path with the library's parser, so that its message can be shown, and evaluating
// the parsed tree with the iterator.
#include "PathQuery.h"

namespace fiq {
namespace {

// Whether the tokens of text hold as many closing brackets and parentheses as opening ones.
// After a successful parse an extra closing one can only be a stray terminator that the
// grammar consumed without a word (the "]" of "a]").
bool Balanced(const std::string& text) {
  FIParser tokens{FIAttribute(text)};
  int squares = 0;
  int rounds = 0;
  while (FIParser::Token* token = tokens.NextToken()) {
    if (token->kind != FIParser::Token::TOKEN_OPERATOR) continue;
    squares += token->op == '[' ? 1 : token->op == ']' ? -1 : 0;
    rounds += token->op == '(' ? 1 : token->op == ')' ? -1 : 0;
  }
  return squares == 0 && rounds == 0;
}

}  // namespace

PathQuery::PathQuery(const std::string& text) : text_(text) {
  FIParser parser{FIAttribute(text)};
  FIAttribute error;
  tree_.reset(parser.CreatePath(error));
  if (!error.IsNull()) {
    error_ = error.c_str();
    return;
  }
  if (parser.Peek(0) != nullptr || !Balanced(text)) {
    error_ = "Unexpected text after the end of the path in: " + text;
  }
}

IteratorPtr PathQuery::First(FIIterator& from) {
  argument_.Clear();
  if (!Parsed()) return nullptr;
  // MoveTo reads an unset variable as nothing; the library's all-matches reading refuses the
  // path and names the variable, which is what a user needs to see.
  FIAttribute refusal;
  if (!FI::MatchesPtr(CreateFIMatches(&from, text_, refusal))) {
    error_ = refusal.c_str();
    return nullptr;
  }
  IteratorPtr at = CloneOf(from);
  if (!at || !at->MoveTo(tree_.get(), argument_)) return nullptr;
  return at;
}

}  // namespace fiq
