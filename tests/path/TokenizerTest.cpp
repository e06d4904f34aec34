// FIParser: how expressions split into tokens, and how the token cursor and copies behave.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "FIPath.h"

namespace {

using Token = FIParser::Token;

// "op:." for an operator token, "s:text" for a string token; "bad" for an ill-formed record.
std::string Show(const Token* token) {
  // A well-formed operator record has a null text, and a well-formed string record has op 0 and a
  // text. Anything mixed shows as "bad", so a wrong field also fails the comparison.
  if (token->kind == Token::TOKEN_OPERATOR && token->text == nullptr) {
    return std::string("op:") + token->op;
  }
  if (token->kind == Token::TOKEN_STRING && token->op == 0 && token->text != nullptr) {
    return std::string("s:") + token->text;
  }
  return "bad";
}

// Reads the tokens that are left, through NextToken.
std::vector<std::string> Drain(FIParser& parser) {
  // Drain starts from the current cursor, so tokens already taken by NextToken are not listed
  // again.
  std::vector<std::string> out;
  while (Token* token = parser.NextToken()) out.push_back(Show(token));
  return out;
}

FIAttribute Text(const char* text) {
  // ChangeType gives the FT_TEXT kind, so the tokenizer's handling of that kind is tested beside
  // plain strings.
  FIAttribute value(text);
  value.ChangeType(FIAttribute::FT_TEXT);
  return value;
}

// Blanks and tabs stay inside words. A quote starts a quoted string only at the start of a token;
// inside one a doubled quote stands for one quote. An unterminated quoted string takes the rest,
// operators included. Numbers are tokenized as their text: 1.0 / 3.0 gives twelve digits,
// "0.333333333333". '*' is text here.
TEST(Tokenizer, SplitsExpressions) {
  struct Case {
    const char* name;
    FIAttribute source;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"words around a full stop", "a.b", {"s:a", "op:.", "s:b"}},
      {"blanks are text", "a . b", {"s:a ", "op:.", "s: b"}},
      {"tabs are text", "\ta\t", {"s:\ta\t"}},
      {"quotes inside a word", "x\"y\"", {"s:x\"y\""}},
      {"a word ends at an operator even inside quotes", "a\"b.c\"", {"s:a\"b", "op:.", "s:c\""}},
      {"quoted operators", "\"a.b[1]\"", {"s:a.b[1]"}},
      {"quoted blanks", "\" a b \"", {"s: a b "}},
      {"four quotes hold one", "\"\"\"\"", {"s:\""}},
      {"two quotes hold nothing", "\"\"", {"s:"}},
      {"doubled quote inside", "\"a\"\"b\"c", {"s:a\"b", "s:c"}},
      {"quoted then word", "\"x\"y\"", {"s:x", "s:y\""}},
      {"unterminated string keeps the rest", "a.\"b[c", {"s:a", "op:.", "s:b[c"}},
      {"lone quote", "\"", {"s:"}},
      {"unterminated after a doubled quote", "\"a\"\"", {"s:a\""}},
      {"opening four", "[|!&", {"op:[", "op:|", "op:!", "op:&"}},
      {"all twelve operators",
       "%#'&!|()[].=",
       {"op:%", "op:#", "op:'", "op:&", "op:!", "op:|", "op:(", "op:)", "op:[", "op:]", "op:.",
        "op:="}},
      {"asterisk is text", "*#0", {"s:*", "op:#", "s:0"}},
      {"bytes above 127 are text", "\xC3\xA4.b", {"s:\xC3\xA4", "op:.", "s:b"}},
      {"empty text", "", {}},
      {"null", FIAttribute(), {}},
      {"text kind is scanned too", Text("a[b]"), {"s:a", "op:[", "s:b", "op:]"}},
      {"integer", FIAttribute(42), {"s:42"}},
      {"negative integer", FIAttribute(-7), {"s:-7"}},
      {"real keeps its full stop", FIAttribute(2.5), {"s:2.5"}},
      {"real with twelve digits", FIAttribute(1.0 / 3.0), {"s:0.333333333333"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Building the parser from an attribute tokenizes it at once, so Drain reads every token from
    // the first.
    FIParser parser(c.source);
    EXPECT_EQ(Drain(parser), c.tokens);
  }
}

// Peek counts from the cursor: Peek(0) is what NextToken returns next and Peek(-1) the last token
// taken. For "a.b" Peek(2) is b and Peek(3) is past the end. Offsets out of range, even INT_MAX
// and INT_MIN, answer null.
TEST(Tokenizer, PeekAndNextTokenMoveOneCursor) {
  FIParser parser(FIAttribute("a.b"));
  EXPECT_EQ(parser.Peek(-1), nullptr);  // nothing taken yet
  Token* first = parser.Peek(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Show(parser.Peek(2)), "s:b");
  EXPECT_EQ(parser.Peek(3), nullptr);
  EXPECT_EQ(parser.Peek(INT_MAX), nullptr);
  EXPECT_EQ(parser.Peek(INT_MIN), nullptr);

  // The same record Peek showed is handed out; the pointers are compared, not the texts.
  EXPECT_EQ(parser.NextToken(), first);
  EXPECT_EQ(parser.Peek(-1), first);
  EXPECT_EQ(Show(parser.Peek(0)), "op:.");
  parser.NextToken();
  Token* last = parser.NextToken();
  EXPECT_EQ(Show(last), "s:b");
  // At the end NextToken answers null and the cursor stays put.
  EXPECT_EQ(parser.NextToken(), nullptr);
  // A second NextToken at the end still answers null, and Peek(-1) shows the cursor did not move
  // past the last token.
  EXPECT_EQ(parser.NextToken(), nullptr);
  EXPECT_EQ(parser.Peek(-1), last);
  EXPECT_EQ(parser.Peek(0), nullptr);

  // Tokenizing again starts from the first token.
  parser.Parse();
  // Parse tokenizes the source again and puts the cursor before the first token.
  EXPECT_EQ(parser.Peek(-1), nullptr);
  EXPECT_EQ(Drain(parser), (std::vector<std::string>{"s:a", "op:.", "s:b"}));
}

// A default parser has no source: its attribute is null and both directions of Peek answer null.
TEST(Tokenizer, EmptyParserHasNoTokens) {
  FIParser parser;
  EXPECT_EQ(parser.NextToken(), nullptr);
  EXPECT_EQ(parser.Peek(0), nullptr);
  EXPECT_EQ(parser.Peek(-1), nullptr);
  EXPECT_TRUE(parser.GetSource().IsNull());
}

// Every assignment kind replaces the source and restarts the cursor. A null char pointer leaves no
// tokens at all. 7 and 0.5 are tokenized as their text.
TEST(Tokenizer, AssignmentsTokenizeAgain) {
  struct Case {
    const char* name;
    void (*assign)(FIParser&);
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"text", [](FIParser& p) { p = "c"; }, {"s:c"}},
      {"std::string", [](FIParser& p) { p = std::string("x(y)"); }, {"s:x", "op:(", "s:y", "op:)"}},
      {"integer", [](FIParser& p) { p = 7; }, {"s:7"}},
      {"real", [](FIParser& p) { p = 0.5; }, {"s:0.5"}},
      {"null text", [](FIParser& p) { p = static_cast<const char*>(nullptr); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FIParser parser(FIAttribute("a.b"));
    parser.NextToken();  // the position must go back to the start
    c.assign(parser);
    // Peek(-1) being null shows that the token taken before the assignment is forgotten.
    EXPECT_EQ(parser.Peek(-1), nullptr);
    EXPECT_EQ(Drain(parser), c.tokens);
    EXPECT_EQ(parser.NextToken(), nullptr);
  }
}

// A copy takes the source and the cursor: after two NextToken calls it continues at "b c". Its
// records and text buffers differ from the original's. Both copies still drain correctly after the
// original is destroyed.
TEST(Tokenizer, CopiesOwnTheirTokens) {
  auto original = std::make_unique<FIParser>(FIAttribute("a.\"b c\".d"));
  original->NextToken();
  original->NextToken();
  FIParser copy(*original);
  // The copy continues from the third token with records and texts of its own.
  ASSERT_NE(copy.Peek(0), nullptr);
  EXPECT_NE(copy.Peek(0), original->Peek(0));
  EXPECT_NE(copy.Peek(0)->text, original->Peek(0)->text);
  EXPECT_EQ(Show(copy.Peek(-1)), "op:.");
  EXPECT_STREQ(copy.GetSource().c_str(), "a.\"b c\".d");

  FIParser assigned(FIAttribute("x.y.z.w"));
  // Copy-assignment drops the target's own "x.y.z.w" tokens and takes the original's, position
  // included.
  assigned = *original;
  original.reset();  // neither copy may depend on the original's storage
  EXPECT_EQ(Drain(copy), (std::vector<std::string>{"s:b c", "op:.", "s:d"}));
  EXPECT_EQ(Drain(assigned), (std::vector<std::string>{"s:b c", "op:.", "s:d"}));

  // Going on with one copy leaves the other's position alone.
  copy.Parse();
  // Parse restarts the copy, so it yields all five tokens: a, '.', b c, '.', d.
  EXPECT_EQ(Drain(copy).size(), 5u);
  assigned.Parse();
  assigned.NextToken();
  FIParser third(assigned);
  // third is copied from assigned and then given new text; assigned's cursor must stay where it
  // was, just after the first token.
  third = "q";
  EXPECT_EQ(Show(assigned.Peek(0)), "op:.");
  EXPECT_EQ(Drain(third), (std::vector<std::string>{"s:q"}));
}

// Assigning a parser to itself keeps the very same token records (Peek(0) is the same pointer) and
// the cursor after the first token.
TEST(Tokenizer, SelfAssignmentChangesNothing) {
  FIParser parser(FIAttribute("a.b"));
  parser.NextToken();
  Token* before = parser.Peek(0);
  FIParser& self = parser;
  parser = self;
  EXPECT_EQ(parser.Peek(0), before);
  EXPECT_EQ(Drain(parser), (std::vector<std::string>{"op:.", "s:b"}));
}

// Copying an empty parser gives no tokens. Assigning one drops the target's own token "a".
TEST(Tokenizer, CopyOfAnEmptyParserIsEmpty) {
  FIParser empty;
  FIParser copy(empty);
  EXPECT_EQ(copy.NextToken(), nullptr);
  FIParser target(FIAttribute("a"));
  target = empty;
  EXPECT_EQ(target.NextToken(), nullptr);
}

}  // namespace
