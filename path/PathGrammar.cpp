// PathGrammar: builds the step chain of a path expression from a parser's tokens.
#include "path/PathGrammar.h"

#include <memory>
#include <utility>

namespace fi::detail {

namespace {

using Token = FIParser::Token;

bool IsOp(const Token* token, char op) {
  return token && token->kind == Token::TOKEN_OPERATOR && token->op == op;
}

bool IsString(const Token* token) { return token && token->kind == Token::TOKEN_STRING; }

constexpr const char* kCountExpected = "Parse error, count expected following # in: ";
constexpr const char* kBracketExpected = "Parse error, [ expected in: ";
constexpr const char* kStringExpected = "Parse error, string expected in: ";
constexpr const char* kCloseBracketExpected = "Parse error, ] expected in: ";
constexpr const char* kCloseParenExpected = "Parse error, ) expected in: ";
constexpr const char* kNestingTooDeep = "Parse error, conditions nested too deep in: ";

}  // namespace

void PathGrammar::Fail(const char* message) {
  error_ = message;
  error_.Append(parser_.GetSource());
  failed_ = true;
}

bool PathGrammar::ParseHead(FIPathNode& node) {
  if (!parser_.Peek(0)) return false;  // an empty path is no error
  if (IsOp(parser_.Peek(0), '\'')) {
    node.quoted_ = true;
    parser_.NextToken();
    if (!parser_.Peek(0)) return false;
  }
  if (IsOp(parser_.Peek(0), '%')) {
    node.nameIsVariable_ = true;
    parser_.NextToken();
    if (!parser_.Peek(0)) return false;
  }
  if (const Token* name = parser_.Peek(0); IsString(name)) {
    node.name_ = name->text;
    parser_.NextToken();
    if (!parser_.Peek(0)) return false;
  }
  if (IsOp(parser_.Peek(0), '#')) {
    parser_.NextToken();
    bool variable = false;
    if (IsOp(parser_.Peek(0), '%')) {
      parser_.NextToken();
      variable = true;
    }
    const Token* count = parser_.Peek(0);
    if (!IsString(count)) {
      Fail(kCountExpected);
      return false;
    }
    node.count_ = count->text;
    if (!variable) node.count_.ChangeType(FIAttribute::FT_INT);
    parser_.NextToken();
    if (!parser_.Peek(0)) return false;
  }
  return true;
}

bool PathGrammar::NextOpensCondition() {
  const Token* token = parser_.Peek(0);
  return IsOp(token, '[') || IsOp(token, '|') || IsOp(token, '!') || IsOp(token, '&');
}

FIPathNode* PathGrammar::OpenCondition(FIPathNode& node, std::size_t depth) {
  const Token* current = parser_.NextToken();
  int flags = FIConditionAnd;
  if (IsOp(current, '|')) {
    flags = FIConditionOr;
    current = parser_.NextToken();
  } else if (IsOp(current, '&')) {
    current = parser_.NextToken();
  }
  // Also reached by a '!' right after the step: it negates the first condition.
  if (IsOp(current, '!')) {
    flags |= FIConditionNot;
    current = parser_.NextToken();
  }
  if (!IsOp(current, '[')) {
    Fail(kBracketExpected);
    return nullptr;
  }
  if (depth >= static_cast<std::size_t>(kMaxConditionDepth)) {
    Fail(kNestingTooDeep);
    return nullptr;
  }
  FIPathConditionEntry entry;
  entry.flags = flags;
  entry.condition = std::make_unique<FIPathCondition>();
  FIPathNode* subPath = entry.condition->GetPath();
  // In the tree before its sub-path is parsed, so a failing sub-path stays visible.
  node.conditions_.push_back(std::move(entry));
  return subPath;
}

bool PathGrammar::CloseCondition(FIPathNode& node) {
  FIPathCondition& condition = *node.conditions_.back().condition;
  // The token that the sub-path took as its terminator: '=' or ']' when well formed. A sub-path
  // that ran out of tokens took none, even when the last token read was a ']' of its own.
  const Token* last = terminated_ ? parser_.Peek(-1) : nullptr;
  if (IsOp(last, '=')) {
    const Token* value = parser_.NextToken();
    if (!IsString(value)) {
      Fail(kStringExpected);
      return false;
    }
    condition.value_ = std::make_unique<FIAttribute>(value->text);
    last = parser_.NextToken();
  }
  if (!IsOp(last, ']')) {
    Fail(kCloseBracketExpected);
    return false;
  }
  return parser_.Peek(0) != nullptr;
}

FIPathNode* PathGrammar::TakeTerminator(FIPathNode& node) {
  const Token* terminator = parser_.NextToken();
  terminated_ = terminator != nullptr;
  if (IsOp(terminator, '.')) {
    node.next_ = std::make_unique<FIPathNode>();
    return node.next_.get();
  }
  if (IsOp(terminator, '(')) {
    const Token* argument = parser_.NextToken();
    if (!IsString(argument)) {
      Fail(kStringExpected);
      return nullptr;
    }
    node.argument_ = argument->text;
    if (!IsOp(parser_.NextToken(), ')')) {
      Fail(kCloseParenExpected);
      return nullptr;
    }
    // An argument ends the path: the token after ')' is its terminator.
    terminated_ = parser_.NextToken() != nullptr;
  }
  // Any other token (or none) ends the path and stays taken.
  return nullptr;
}

bool PathGrammar::Run(FIPathNode& root) {
  // Steps whose condition sub-path is being parsed, outermost first. Its size is the nesting
  // depth of the path being parsed.
  std::vector<FIPathNode*> owners;
  FIPathNode* node = &root;
  bool closingCondition = false;  // resuming node after the sub-path of its last condition
  for (;;) {
    bool more = closingCondition ? CloseCondition(*node) : ParseHead(*node);
    if (failed_) return false;
    terminated_ = false;  // ends here unless a terminator is taken below
    if (more) {
      if (NextOpensCondition()) {
        FIPathNode* subPath = OpenCondition(*node, owners.size());
        if (!subPath) return false;
        owners.push_back(node);
        node = subPath;
        closingCondition = false;
        continue;
      }
      if (FIPathNode* next = TakeTerminator(*node)) {
        node = next;
        closingCondition = false;
        continue;
      }
      if (failed_) return false;
    }
    // This path has ended; go back to the step whose condition it belongs to, if any.
    if (owners.empty()) return true;
    node = owners.back();
    owners.pop_back();
    closingCondition = true;
  }
}

bool ParseStep(FIParser& parser, FIPathNode& root, FIAttribute& error) {
  return PathGrammar(parser, error).Run(root);
}

std::unique_ptr<FIPathNode> ParsePath(FIParser& parser, FIAttribute& error) {
  auto root = std::make_unique<FIPathNode>();
  ParseStep(parser, *root, error);
  return root;
}

}  // namespace fi::detail
