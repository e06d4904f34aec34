// PathGrammar: builds the step chain of a path expression from a parser's tokens.
#include "path/PathGrammar.h"

#include <memory>
#include <string>
#include <utility>

using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace fi::core {

namespace {

using Token = FIParser::Token;

bool IsOp(const Token* token, char op) {
  return token && token->kind == Token::TOKEN_OPERATOR && token->op == op;
}

bool IsString(const Token* token) { return token && token->kind == Token::TOKEN_STRING; }

bool IsWord(const Token* token) { return IsString(token) && !token->quoted; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A whole number in digits that an int holds, blanks around it allowed: what a count may be.
bool ReadCount(const char* text, int& count) {
  while (IsBlank(*text)) ++text;
  const char* end = text;
  while (*end >= '0' && *end <= '9') ++end;
  if (end == text) return false;
  for (const char* p = end; *p; ++p) {
    if (!IsBlank(*p)) return false;
  }
  long long value = 0;
  for (const char* p = text; p != end; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 2147483647LL) return false;
  }
  count = static_cast<int>(value);
  return true;
}

// [sign] digits ['.' digits] [exponent], with digits on at least one side of the point.
bool IsDecimalNumber(const std::string& text) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

constexpr const char* kCountExpected = "Parse error, count expected following # in: ";
constexpr const char* kBracketExpected = "Parse error, [ expected in: ";
constexpr const char* kStringExpected = "Parse error, string expected in: ";
constexpr const char* kCloseBracketExpected = "Parse error, ] expected in: ";
constexpr const char* kCloseParenExpected = "Parse error, ) expected in: ";
constexpr const char* kNestingTooDeep = "Parse error, conditions nested too deep in: ";
constexpr const char* kEndExpected = "Parse error, end of path expected in: ";
constexpr const char* kStepTakesNoCount = "Parse error, ** and ^ take no count or key in: ";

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
    if (!node.nameIsVariable_ && IsWord(name)) {
      node.anyDepth_ = node.name_ == "**";
      node.parentStep_ = node.name_ == "^";
    }
    parser_.NextToken();
    if (!parser_.Peek(0)) return false;
  }
  if (IsOp(parser_.Peek(0), '#')) {
    parser_.NextToken();
    if (!ParseCount(node)) return false;
    if (!parser_.Peek(0)) return false;
  }
  return true;
}

bool PathGrammar::ParseCount(FIPathNode& node) {
  if (node.anyDepth_ || node.parentStep_) {
    Fail(kStepTakesNoCount);
    return false;
  }
  if (IsOp(parser_.Peek(0), '(')) {
    // #(key) or #(%name): the same-named sibling whose key text is the key.
    parser_.NextToken();
    if (IsOp(parser_.Peek(0), '%')) {
      parser_.NextToken();
      node.keyIsVariable_ = true;
    }
    const Token* key = parser_.NextToken();
    if (!IsString(key)) {
      Fail(kStringExpected);
      return false;
    }
    node.key_ = key->text;
    if (!IsOp(parser_.NextToken(), ')')) {
      Fail(kCloseParenExpected);
      return false;
    }
    return true;
  }
  bool variable = false;
  if (IsOp(parser_.Peek(0), '%')) {
    parser_.NextToken();
    variable = true;
  }
  const Token* count = parser_.Peek(0);
  int number = 0;
  if (!IsString(count) || (!variable && !ReadCount(count->text, number))) {
    Fail(kCountExpected);
    return false;
  }
  node.count_ = count->text;
  if (!variable) node.count_ = number;
  parser_.NextToken();
  return true;
}

bool PathGrammar::NextOpensCondition(bool inCondition) {
  const Token* token = parser_.Peek(0);
  // Inside a condition "!=" compares: it ends the sub-path instead of negating a condition.
  if (IsOp(token, '!') && inCondition && IsOp(parser_.Peek(1), '=')) return false;
  return IsOp(token, '[') || IsOp(token, '|') || IsOp(token, '!') || IsOp(token, '&');
}

bool PathGrammar::ParseValue(FIPathCondition& condition) {
  const Token* first = parser_.NextToken();
  if (IsOp(first, '%')) {
    if (IsOp(parser_.Peek(0), '%')) {
      // %% escapes a literal '%'.
      parser_.NextToken();
      std::string text = "%";
      if (IsString(parser_.Peek(0))) text += parser_.NextToken()->text;
      condition.value_ = std::make_unique<FIAttribute>(text.c_str());
      condition.literalValue_ = true;
      return true;
    }
    const Token* name = parser_.NextToken();
    if (!IsString(name)) {
      Fail(kStringExpected);
      return false;
    }
    condition.value_ = std::make_unique<FIAttribute>(("%" + std::string(name->text)).c_str());
    return true;
  }
  if (!IsString(first)) {
    Fail(kStringExpected);
    return false;
  }
  std::string text = first->text;
  // A decimal number's point is a full stop token: "18.5" is three tokens.
  if (IsWord(first) && IsOp(parser_.Peek(0), '.') && IsWord(parser_.Peek(1))) {
    const std::string joined = text + "." + parser_.Peek(1)->text;
    if (IsDecimalNumber(joined)) {
      parser_.NextToken();
      parser_.NextToken();
      text = joined;
    }
  }
  condition.value_ = std::make_unique<FIAttribute>(text.c_str());
  return true;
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
  const bool existential = IsOp(parser_.Peek(0), '?');
  if (existential) parser_.NextToken();
  if (depth >= static_cast<std::size_t>(kMaxConditionDepth)) {
    Fail(kNestingTooDeep);
    return nullptr;
  }
  FIPathConditionEntry entry;
  entry.flags = flags;
  entry.condition = std::make_unique<FIPathCondition>();
  entry.condition->existential_ = existential;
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
  bool compares = true;
  if (IsOp(last, '=')) {
    condition.comparison_ = FIComparison::Equal;
  } else if (IsOp(last, '!') && IsOp(parser_.Peek(0), '=')) {
    parser_.NextToken();
    condition.comparison_ = FIComparison::NotEqual;
  } else if (IsOp(last, '<') || IsOp(last, '>')) {
    const bool orEqual = IsOp(parser_.Peek(0), '=');
    if (orEqual) parser_.NextToken();
    if (last->op == '<') {
      condition.comparison_ = orEqual ? FIComparison::LessEqual : FIComparison::Less;
    } else {
      condition.comparison_ = orEqual ? FIComparison::GreaterEqual : FIComparison::Greater;
    }
  } else {
    compares = false;
  }
  if (compares) {
    if (!ParseValue(condition)) return false;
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
      if (NextOpensCondition(!owners.empty())) {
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
    if (owners.empty()) {
      if (wholeText_ && (terminated_ || parser_.Peek(0))) {
        Fail(kEndExpected);
        return false;
      }
      return true;
    }
    node = owners.back();
    owners.pop_back();
    closingCondition = true;
  }
}

bool ParseStep(FIParser& parser, FIPathNode& root, FIAttribute& error) {
  return PathGrammar(parser, error).Run(root);
}

bool ParseWholePath(FIParser& parser, FIPathNode& root, FIAttribute& error) {
  return PathGrammar(parser, error, true).Run(root);
}

std::unique_ptr<FIPathNode> ParsePath(FIParser& parser, FIAttribute& error) {
  auto root = std::make_unique<FIPathNode>();
  ParseStep(parser, *root, error);
  return root;
}

}  // namespace fi::core
