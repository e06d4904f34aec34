// The notation's newer forms: the tokens '<', '>' and '?' in brackets, comparisons, decimal
// numbers, variables and the %% escape as compared values, keys, "[?", "**" and "^", whole-path
// reading, and how they dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathTestSupport.h"
#include "path/PathGrammar.h"

using fi::core::FIPathNode;

namespace {

using pathtest::Describe;
using pathtest::ParseText;

// Tokens as text: operators as themselves, strings in braces (a quoted one with a leading ").
std::string TokensOf(const std::string& text) {
  // Assigning the text makes the parser tokenize it. NextToken then hands out each token in order
  // and answers null once none are left, which ends the loop.
  FIParser parser;
  parser = text;
  std::string out;
  while (FIParser::Token* token = parser.NextToken()) {
    if (token->kind == FIParser::Token::TOKEN_OPERATOR) {
      out += token->op;
    } else {
      // Braces show where each word starts and ends. Outside brackets "a<b>c?" stays one word and
      // shows as {a<b>c?}, while "a[b<=1]" shows {a}[{b}<={1}]. A quoted token gets a " after the
      // brace, so a["b<c"] gives {"b<c}.
      out += std::string(token->quoted ? "{\"" : "{") + token->text + "}";
    }
  }
  return out;
}

// '<', '>' and '?' split words only between a '[' and its matching ']'. '?' counts only directly
// after '['. In the nested case the inner ']' still leaves the outer bracket open, so its '>' is
// an operator; the outer ']' closes it, so "<3" is text again.
TEST(NewForms, BracketOperatorsAreOperatorsOnlyInBrackets) {
  struct {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"a<b>c?", "{a<b>c?}"},  // outside brackets: one word, as before
      {"a[b<=1]", "{a}[{b}<={1}]"},
      {"a[b>c]", "{a}[{b}>{c}]"},
      {"a[?b]", "{a}[?{b}]"},
      {"a[b?]", "{a}[{b?}]"},  // '?' only right after '['
      {"a?[b]", "{a?}[{b}]"},
      {"a[b]>c", "{a}[{b}]{>c}"},  // after the closing bracket a word again
      {"a[b[c<1]>2]<3", "{a}[{b}[{c}<{1}]>{2}]{<3}"},
      {"a[\"b<c\"]", "{a}[{\"b<c}]"},
      {"a]<b", "{a}]{<b}"},  // a stray ']' does not open anything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // SCOPED_TRACE names the failing text, since every case runs through the same check.
    EXPECT_EQ(TokensOf(c.text), c.tokens);
  }
}

// Describe writes every condition with its joint, so a plain a[b] reads &[...]. "a[>5]" has an
// empty chain {}. "%%" marks a literal and drops one '%', so %%PDF- compares with %PDF-. Unquoted
// ** and ^ become <any> and <up>, but quoted ones, "***" and "^^" stay names. The blanks in "a# 2
// " still give count 2.
TEST(NewForms, ParsesTheNewForms) {
  struct {
    const char* path;
    const char* tree;
  } cases[] = {
      {"a[b!=1]", "{a}&[{b}!={1}]"},
      {"a[b<1]|[c<=2]&[d>3]&![e>=4]", "{a}&[{b}<{1}]|[{c}<={2}]&[{d}>{3}]&![{e}>={4}]"},
      {"a[b(uom)!=kg]", "{a}&[{b}(uom)!={kg}]"},
      {"a[b(uom)>=kg]", "{a}&[{b}(uom)>={kg}]"},
      {"a[>5]", "{a}&[{}>{5}]"},
      {"a[b=18.5]", "{a}&[{b}={18.5}]"},
      {"a[b<-0.5e-3]", "{a}&[{b}<{-0.5e-3}]"},
      {"a[b=%T]", "{a}&[{b}={%T}]"},  // the same tree as the quoted "%T"
      {"a[b=\"%T\"]", "{a}&[{b}={%T}]"},
      {"a[b=%%PDF-]", "{a}&[{b}=%%{%PDF-}]"},
      {"a[b!=%%]", "{a}&[{b}!=%%{%}]"},
      {"a[b[c!=1]!=2]", "{a}&[{b}&[{c}!={1}]!={2}]"},
      {"a[?b.c=1]", "{a}&[?{b}.{c}={1}]"},
      {"a&![?b]", "{a}&![?{b}]"},
      {"Pump#(P-102).Head", "{Pump}#({P-102}).{Head}"},
      {"Pump#(%k)", "{Pump}#(%{k})"},
      {"#(a, b)", "{}#({a, b})"},
      {"Pump#(\"a.b\")[x]", "{Pump}#({a.b})&[{x}]"},
      {"a.**.b", "{a}.{**}<any>.{b}"},
      {"**[x]", "{**}<any>&[{x}]"},
      {"a.^.b", "{a}.{^}<up>.{b}"},
      {"^[x>1]", "{^}<up>&[{x}>{1}]"},
      {"\"**\".\"^\"", "{**}.{^}"},  // quoted: names
      {"%v.***.^^", "%{v}.{***}.{^^}"},
      {"a# 2 ", "{a}#2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    pathtest::Parsed parsed = ParseText(c.path);
    // A null error attribute means the parse succeeded; otherwise its text is printed to show why
    // it failed.
    EXPECT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
    EXPECT_EQ(Describe(parsed.Root()), c.tree);
  }
}

// Each message is a fixed prefix followed by the whole path. A count must be a plain integer that
// fits, so "a#1e2" and "a#99999999999" are refused. A comparison outside brackets, as in "a!=b",
// and "!<" both report a missing '['.
TEST(NewForms, ReportsErrors) {
  const char* kCount = "Parse error, count expected following # in: ";
  const char* kString = "Parse error, string expected in: ";
  const char* kClose = "Parse error, ] expected in: ";
  const char* kParen = "Parse error, ) expected in: ";
  const char* kNoCount = "Parse error, ** and ^ take no count or key in: ";
  struct {
    const char* path;
    const char* error;
  } cases[] = {
      {"a#x", kCount},        {"a#-1", kCount},      {"a#1e2", kCount},
      {"a#99999999999", kCount}, {"a#1x", kCount},   {"a[b<]", kString},
      {"a[b!=]", kString},    {"a[b=%]", kString},   {"a[b=%[]", kString},
      {"a[b<=1.x]", kClose},  {"a[b=1.5.5]", kClose}, {"a[b=x.5]", kClose},
      {"a#(", kString},       {"a#(k", kParen},      {"a#(k]", kParen},
      {"**#1", kNoCount},     {"^#(k)", kNoCount},   {"a!=b", "Parse error, [ expected in: "},
      {"a[b!<1]", "Parse error, [ expected in: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    pathtest::Parsed parsed = ParseText(c.path);
    // Comparing against prefix plus path checks that the complete input text is echoed, not just
    // the part read so far.
    EXPECT_STREQ(parsed.error.c_str(), (std::string(c.error) + c.path).c_str());
  }
}

// ParseWholePath accepts "" and "a." but refuses a path followed by anything, e.g. "a(uom)extra"
// or a stray ']' or ')'. CreatePath reads the same texts without error and ignores what follows.
TEST(NewForms, WholePathReadingRefusesTrailingText) {
  struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"a.b", false},        {"a(uom)", false},     {"a[b]", false},      {"", false},
      {"a.", false},         {"a(uom)extra", true}, {"a(k).x", true},     {"a]b", true},
      {"a]", true},          {"a)", true},          {"a[b](c)d", true},   {"a[b]=", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FIParser parser;
    parser = c.path;
    FIPathNode root;
    FIAttribute error;
    // The boolean result alone tells refusal; the error text is checked only when refused.
    const bool parsed = fi::core::ParseWholePath(parser, root, error);
    EXPECT_EQ(!parsed, c.refused);
    if (c.refused) {
      EXPECT_STREQ(error.c_str(),
                   (std::string("Parse error, end of path expected in: ") + c.path).c_str());
    }
    // The lenient reading of the same text keeps its silent end.
    EXPECT_TRUE(ParseText(c.path).error.IsNull());
  }
}

// Dump prints the step at no indent, each joint and bracket at two blanks and the condition's path
// and value at three. "[?" marks the existential condition, and the comparison operator gets its
// own line between path and value.
TEST(NewForms, DumpShowsComparisonsAndAnyConditions) {
  pathtest::Parsed parsed = ParseText("a[?b>=1]&[c!=2]");
  ASSERT_TRUE(parsed.error.IsNull());
  // The capture is made before Dump so that the lines Dump writes are the ones Lines() hands back.
  pathtest::DebugCapture capture;
  parsed.tree->Dump(0);
  const std::vector<std::string> expected = {"a\n",  "  &\n",  "  [?\n", "   b\n", "  >=\n",
                                             "   1\n", "  ]\n", "  &\n",  "  [\n",  "   c\n",
                                             "  !=\n", "   2\n", "  ]\n"};
  EXPECT_EQ(capture.Lines(), expected);
}

}  // namespace
