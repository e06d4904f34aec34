// Fuzz target: the path tokenizer and grammar. Tokens and trees must survive a round trip
// through text: every token list re-printed and tokenized again gives the same tokens, and
// every tree that parsed without error, re-printed as path text, parses to the same tree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "path/FIPathNode.h"
#include "path/PathGrammar.h"

using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace {

using fuzzsupport::PathPtr;
using Token = FIParser::Token;

constexpr const char* kOperators = "%#'&!|()[].=";
// Operator tokens also made in brackets ('<', '>') and right after '[' ('?').
constexpr const char* kBracketOperators = "<>?";

// Text as one quoted string token: quotes doubled inside.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

struct TokenCopy {
  int kind;
  char op;
  std::string text;
  bool operator==(const TokenCopy& o) const {
    return kind == o.kind && op == o.op && text == o.text;
  }
};

// Reads every token from the parser's current position, checking each record's shape.
std::vector<TokenCopy> Drain(FIParser& parser) {
  std::vector<TokenCopy> tokens;
  while (Token* token = parser.NextToken()) {
    FUZZ_CHECK(parser.Peek(-1) == token);
    if (token->kind == Token::TOKEN_OPERATOR) {
      FUZZ_CHECK(token->op != 0 &&
                 (std::string(kOperators).find(token->op) != std::string::npos ||
                  std::string(kBracketOperators).find(token->op) != std::string::npos));
      FUZZ_CHECK(token->text == nullptr);
      tokens.push_back({token->kind, token->op, std::string()});
    } else {
      FUZZ_CHECK_MSG(token->kind == Token::TOKEN_STRING, "kind %d", token->kind);
      FUZZ_CHECK(token->op == 0 && token->text != nullptr);
      tokens.push_back({token->kind, 0, token->text});
    }
  }
  FUZZ_CHECK(parser.Peek(0) == nullptr && parser.NextToken() == nullptr);
  return tokens;
}

// Tokens as text that tokenizes to the same tokens. Strings are quoted, except a string right
// after another: a quote there would pair with the closing one before it. Such a string can only
// have come from a word (no operator character, no leading quote), so it is written as one.
std::string Print(const std::vector<TokenCopy>& tokens) {
  std::string out;
  bool afterString = false;
  for (const TokenCopy& token : tokens) {
    if (token.kind == Token::TOKEN_OPERATOR) {
      out += token.op;
    } else if (afterString) {
      FUZZ_CHECK_MSG(!token.text.empty() && token.text[0] != '"' &&
                         token.text.find_first_of(kOperators) == std::string::npos,
                     "string token \"%s\" follows a string", token.text.c_str());
      out += token.text;
    } else {
      out += Quoted(token.text);
    }
    afterString = token.kind == Token::TOKEN_STRING;
  }
  return out;
}

const char* ComparisonText(FIComparison comparison) {
  switch (comparison) {
    case FIComparison::Equal: return "=";
    case FIComparison::NotEqual: return "!=";
    case FIComparison::Less: return "<";
    case FIComparison::LessEqual: return "<=";
    case FIComparison::Greater: return ">";
    case FIComparison::GreaterEqual: return ">=";
  }
  return "=";
}

// A tree as path text that parses back to the same tree: names, counts, keys, values and
// arguments quoted (but "**" and "^" steps bare), every condition with its joint written out.
// Nesting is capped by the grammar, so the recursion over conditions is bounded.
void PrintChain(const FIPathNode* node, std::string& out) {
  for (bool first = true; node; node = node->GetNextNode(), first = false) {
    if (!first) out += '.';
    if (node->IsQuoted()) out += '\'';
    if (node->IsNameVariable()) out += '%';
    if (node->IsAnyDepth() || node->IsParentStep()) {
      FUZZ_CHECK(!node->IsNameVariable());
      out += node->GetName();
    } else if (!node->GetName().empty()) {
      out += Quoted(node->GetName());
    }
    const FIAttribute& key = node->GetKeyAttribute();
    if (!key.IsNull()) {
      FUZZ_CHECK(node->GetCountAttribute().IsNull());
      out += std::string("#(") + (node->IsKeyVariable() ? "%" : "") + Quoted(key.c_str()) + ")";
    }
    const FIAttribute& count = node->GetCountAttribute();
    if (count.GetType() == FIAttribute::FT_INT) {
      out += '#' + Quoted(std::to_string(count.ival()));
    } else if (!count.IsNull()) {
      FUZZ_CHECK_MSG(count.GetType() == FIAttribute::FT_STRING, "count type %d", count.GetType());
      out += "#%" + Quoted(count.c_str());
    }
    for (const FIPathConditionEntry& entry : node->GetConditions()) {
      const int joint = entry.flags & (FIConditionOr | FIConditionAnd);
      FUZZ_CHECK_MSG(joint == FIConditionOr || joint == FIConditionAnd, "flags %d", entry.flags);
      FUZZ_CHECK((entry.flags & ~(FIConditionOr | FIConditionAnd | FIConditionNot)) == 0);
      out += joint == FIConditionOr ? '|' : '&';
      if (entry.flags & FIConditionNot) out += '!';
      out += '[';
      FUZZ_CHECK(entry.condition && entry.condition->GetPath());
      if (entry.condition->IsExistential()) out += '?';
      PrintChain(entry.condition->GetPath(), out);
      if (const FIAttribute* value = entry.condition->GetValue()) {
        FUZZ_CHECK(value->GetType() == FIAttribute::FT_STRING);
        out += ComparisonText(entry.condition->GetComparison());
        if (entry.condition->IsLiteralValue()) {
          FUZZ_CHECK(value->c_str()[0] == '%');
          out += "%%" + Quoted(value->c_str() + 1);
        } else {
          out += Quoted(value->c_str());
        }
      }
      out += ']';
    }
    const FIAttribute& argument = node->GetArgument();
    if (!argument.IsNull()) {
      FUZZ_CHECK(argument.GetType() == FIAttribute::FT_STRING);
      FUZZ_CHECK_MSG(node->GetNextNode() == nullptr, "an argument ends the path");
      out += '(' + Quoted(argument.c_str()) + ')';
    }
  }
}

bool SameValue(const FIAttribute& a, const FIAttribute& b) {
  return a.GetType() == b.GetType() && std::string(a.c_str()) == b.c_str();
}

bool SameChain(const FIPathNode* a, const FIPathNode* b) {
  for (; a && b; a = a->GetNextNode(), b = b->GetNextNode()) {
    if (a->GetName() != b->GetName() || a->IsQuoted() != b->IsQuoted() ||
        a->IsNameVariable() != b->IsNameVariable() || a->IsAnyDepth() != b->IsAnyDepth() ||
        a->IsParentStep() != b->IsParentStep() || a->IsKeyVariable() != b->IsKeyVariable() ||
        !SameValue(a->GetKeyAttribute(), b->GetKeyAttribute()) ||
        !SameValue(a->GetCountAttribute(), b->GetCountAttribute()) ||
        !SameValue(a->GetArgument(), b->GetArgument()) ||
        a->GetConditions().size() != b->GetConditions().size()) {
      return false;
    }
    for (std::size_t i = 0; i < a->GetConditions().size(); ++i) {
      const FIPathConditionEntry& ca = a->GetConditions()[i];
      const FIPathConditionEntry& cb = b->GetConditions()[i];
      const FIAttribute* va = ca.condition->GetValue();
      const FIAttribute* vb = cb.condition->GetValue();
      if (ca.flags != cb.flags || (va == nullptr) != (vb == nullptr) ||
          ca.condition->GetComparison() != cb.condition->GetComparison() ||
          ca.condition->IsLiteralValue() != cb.condition->IsLiteralValue() ||
          ca.condition->IsExistential() != cb.condition->IsExistential() ||
          (va && !SameValue(*va, *vb)) ||
          !SameChain(ca.condition->GetPath(), cb.condition->GetPath())) {
        return false;
      }
    }
  }
  return a == nullptr && b == nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SilenceDebugOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Tokens: drained from the parser and from a copy taken half-way, then re-printed.
  FIParser parser;
  parser = text;
  std::vector<TokenCopy> tokens = Drain(parser);
  parser.Parse();
  for (std::size_t i = 0; i < tokens.size() / 2; ++i) parser.NextToken();
  {
    FIParser copy(parser);
    std::vector<TokenCopy> rest = Drain(copy);
    FUZZ_CHECK(rest.size() == tokens.size() - tokens.size() / 2);
    FUZZ_CHECK(std::equal(rest.begin(), rest.end(), tokens.begin() + tokens.size() / 2));
  }
  FIParser reprinted;
  reprinted = Print(tokens);
  FUZZ_CHECK_MSG(Drain(reprinted) == tokens, "tokens changed after re-printing");

  // The tree: always returned; the error, when there is one, names the whole expression.
  parser.Parse();
  FIAttribute error;
  PathPtr tree(parser.CreatePath(error));
  FUZZ_CHECK(tree != nullptr);
  auto* root = static_cast<FIPathNode*>(tree.get());
  tree->Dump(0);
  tree->Dump(1000);
  FIAttribute name;
  root->GetStepName(nullptr, name);
  FUZZ_CHECK(name.GetType() == FIAttribute::FT_STRING);
  root->GetCount(nullptr);
  if (!error.IsNull()) {
    const std::string message = error.c_str();
    FUZZ_CHECK_MSG(message.rfind("Parse error, ", 0) == 0, "%s", message.c_str());
    const std::string source = parser.GetSource().c_str();
    FUZZ_CHECK(message.size() >= source.size() &&
               message.compare(message.size() - source.size(), source.size(), source) == 0);
    return 0;
  }

  // The stricter reading of the same text fails only for text after the path's end.
  {
    FIParser whole;
    whole = text;
    FIPathNode wholeRoot;
    FIAttribute wholeError;
    if (!fi::core::ParseWholePath(whole, wholeRoot, wholeError)) {
      FUZZ_CHECK_MSG(std::string(wholeError.c_str()).rfind("Parse error, end of path expected", 0) == 0,
                     "%s", wholeError.c_str());
    } else {
      FUZZ_CHECK(SameChain(root, &wholeRoot));
    }
  }

  std::string printed;
  PrintChain(root, printed);
  FIParser again;
  again = printed;
  FIAttribute againError;
  PathPtr againTree(again.CreatePath(againError));
  FUZZ_CHECK_MSG(againError.IsNull(), "re-printed path does not parse: %s", againError.c_str());
  FUZZ_CHECK_MSG(SameChain(root, static_cast<FIPathNode*>(againTree.get())),
                 "tree changed after re-printing as %s", printed.c_str());
  return 0;
}
