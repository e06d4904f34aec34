// CreatePath: the trees that expressions parse into, every parse error, and the FIPath interface.
#include <gtest/gtest.h>

#include <string>

#include "PathTestSupport.h"

using fi::core::FIPathNode;

namespace {

using pathtest::Describe;
using pathtest::ParseText;

struct Case {
  const char* path;
  const char* tree;   // Describe() of the tree, also after an error
  const char* error;  // the message before the expression, or null for none
};

void Check(const Case& c) {
  SCOPED_TRACE(c.path);
  pathtest::Parsed parsed = ParseText(c.path);
  ASSERT_NE(parsed.tree, nullptr);
  EXPECT_EQ(Describe(parsed.Root()), c.tree);
  if (c.error) {
    EXPECT_EQ(parsed.error.GetType(), FIAttribute::FT_STRING);
    EXPECT_STREQ(parsed.error.c_str(), (std::string(c.error) + c.path).c_str());
  } else {
    EXPECT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
  }
}

TEST(Grammar, ParsesSteps) {
  const Case cases[] = {
      {"a.b.c", "{a}.{b}.{c}", nullptr},
      {"", "{}", nullptr},
      {"a.", "{a}.{}", nullptr},
      {".a", "{}.{a}", nullptr},
      {"..", "{}.{}.{}", nullptr},
      {"'%x.y", "'%{x}.{y}", nullptr},
      {"'", "'{}", nullptr},
      {"%", "%{}", nullptr},
      {"'a", "'{a}", nullptr},
      {"%.b", "%{}.{b}", nullptr},
      {"a . b", "{a }.{ b}", nullptr},
      {"\"a.b[c]\".d", "{a.b[c]}.{d}", nullptr},
      {"\"\".a", "{}.{a}", nullptr},
      {"*", "{*}", nullptr},
      // Counts: an integer word, or a variable after %.
      {"a#2", "{a}#2", nullptr},
      {"a#%n", "{a}#%{n}", nullptr},
      {"#2", "{}#2", nullptr},
      {"*#0.b", "{*}#0.{b}", nullptr},
      {"a# 3 ", "{a}#3", nullptr},
      {"a#\"12\"", "{a}#12", nullptr},
      {"%v#%n.w", "%{v}#%{n}.{w}", nullptr},
      // Arguments end the path; the token after ')' is its terminator and is consumed.
      {"a(uom)", "{a}(uom)", nullptr},
      {"a.b(value)", "{a}.{b}(value)", nullptr},
      {"a(uom).b", "{a}(uom)", nullptr},
      {"(type)", "{}(type)", nullptr},
      {"a(\"x.y\")", "{a}(x.y)", nullptr},
      // Any other terminator ends the path without error; what follows is not read.
      {"a]b", "{a}", nullptr},
      {"a=b", "{a}", nullptr},
      {"a'b", "{a}", nullptr},
      {"a b#1#2", "{a b}#1", nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Grammar, ParsesConditions) {
  const Case cases[] = {
      {"a[b=1]", "{a}&[{b}={1}]", nullptr},
      {"a[b]|[c]&![d]", "{a}&[{b}]|[{c}]&![{d}]", nullptr},
      {"a&![b]", "{a}&![{b}]", nullptr},
      {"a|[b]", "{a}|[{b}]", nullptr},
      {"a|![b]", "{a}|![{b}]", nullptr},
      // A '!' right after the step negates the first condition, as "&!" does.
      {"a![x]", "{a}&![{x}]", nullptr},
      {"a[x]![y]", "{a}&[{x}]&![{y}]", nullptr},
      {"[type=K1]", "{}&[{type}={K1}]", nullptr},
      {"[(type)=K1]", "{}&[{}(type)={K1}]", nullptr},
      {"a[b(uom)=kg]", "{a}&[{b}(uom)={kg}]", nullptr},
      {"a[b(uom)]", "{a}&[{b}(uom)]", nullptr},
      {"a[b[c]=1]", "{a}&[{b}&[{c}]={1}]", nullptr},
      {"a[[b]]", "{a}&[{}&[{b}]]", nullptr},
      {"a[b.c.d]", "{a}&[{b}.{c}.{d}]", nullptr},
      {"a[b.]", "{a}&[{b}.{}]", nullptr},
      {"a[]", "{a}&[{}]", nullptr},
      {"a[=x]", "{a}&[{}={x}]", nullptr},
      {"a[b=\"%v\"]", "{a}&[{b}={%v}]", nullptr},
      {"a[b=\"x]y\"]", "{a}&[{b}={x]y}]", nullptr},
      {"a[b= 1 ]", "{a}&[{b}={ 1 }]", nullptr},
      {"a#1[b].c#%n[d=2]", "{a}#1&[{b}].{c}#%{n}&[{d}={2}]", nullptr},
      {"A.%b#2[type=K1]|![x](uom)", "{A}.%{b}#2&[{type}={K1}]|![{x}](uom)", nullptr},
      {"a['%b.c#3[d]|[e]=5].f", "{a}&['%{b}.{c}#3&[{d}]|[{e}]={5}].{f}", nullptr},
      // Conditions end at the first token that cannot open one, which terminates the path.
      {"a[b]c", "{a}&[{b}]", nullptr},
      {"a[b](c)", "{a}&[{b}](c)", nullptr},
      {"a[b].c", "{a}&[{b}].{c}", nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Grammar, ReportsErrorsAndKeepsThePartialTree) {
  const char* kCount = "Parse error, count expected following # in: ";
  const char* kOpen = "Parse error, [ expected in: ";
  const char* kString = "Parse error, string expected in: ";
  const char* kClose = "Parse error, ] expected in: ";
  const char* kParen = "Parse error, ) expected in: ";
  const Case cases[] = {
      {"a#", "{a}", kCount},
      {"a#%", "{a}", kCount},
      {"a#.b", "{a}", kCount},
      {"a#%[", "{a}", kCount},
      {"a.b#(", "{a}.{b}", kString},  // #( opens a key
      {"a#x", "{a}", kCount},       // a count is a whole number from 0 up
      {"a#-1", "{a}", kCount},
      {"a&", "{a}", kOpen},
      {"a|", "{a}", kOpen},
      {"a!", "{a}", kOpen},
      {"a&!", "{a}", kOpen},
      {"a&x", "{a}", kOpen},
      {"a|!(x)", "{a}", kOpen},
      {"a[b]&", "{a}&[{b}]", kOpen},
      {"a[b]!!", "{a}&[{b}]", kOpen},
      {"a[b=]", "{a}&[{b}]", kString},
      {"a[b=", "{a}&[{b}]", kString},
      {"a[b=[", "{a}&[{b}]", kString},
      {"a(", "{a}", kString},
      {"a()", "{a}", kString},
      {"a([x])", "{a}", kString},
      {"a(b", "{a}(b)", kParen},
      {"a(b]", "{a}(b)", kParen},
      {"a(b c d(", "{a}(b c d)", kParen},
      {"a[b", "{a}&[{b}]", kClose},
      {"a[", "{a}&[{}]", kClose},
      {"a[b=1", "{a}&[{b}={1}]", kClose},
      {"a[b=1=2]", "{a}&[{b}={1}]", kClose},
      {"a[b)", "{a}&[{b}]", kClose},
      {"a[b(uom)", "{a}&[{b}(uom)]", kClose},
      {"a[b(uom))]", "{a}&[{b}(uom)]", kClose},
      {"a.b[c", "{a}.{b}&[{c}]", kClose},
      {"a[b[c]", "{a}&[{b}&[{c}]]", kClose},
      {"a[b[c", "{a}&[{b}&[{c}]]", kClose},
      {"a[b(", "{a}&[{b}]", kString},
      {"a[b#]", "{a}&[{b}]", kCount},
      {"a[b].c[d|]", "{a}&[{b}].{c}&[{d}]", kOpen},
      // A closing bracket belongs to one condition only: the tokens end before the outer one's.
      {"a[[b]", "{a}&[{}&[{b}]]", kClose},
      {"a[b.c[d]", "{a}&[{b}.{c}&[{d}]]", kClose},
      {"a[b]|[c&]", "{a}&[{b}]|[{c}]", kOpen},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Grammar, ErrorReplacesWhatTheAttributeHeldAndNamesTheWholeSource) {
  FIParser parser;
  parser = "x.a[b";
  parser.NextToken();
  parser.NextToken();  // parsing starts at "a"; the message still quotes the whole source
  FIAttribute error;
  pathtest::PathPtr tree(parser.CreatePath(error));
  EXPECT_EQ(Describe(static_cast<FIPathNode*>(tree.get())), "{a}&[{b}]");
  EXPECT_STREQ(error.c_str(), "Parse error, ] expected in: x.a[b");
}

TEST(Grammar, CreatePathStartsAtThePositionAndConsumesTheTerminator) {
  FIParser parser;
  parser = "a.b]c.d";
  parser.NextToken();
  parser.NextToken();
  FIAttribute error;
  pathtest::PathPtr first(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull());
  EXPECT_EQ(Describe(static_cast<FIPathNode*>(first.get())), "{b}");
  // The ']' was taken as the terminator; a second tree continues after it.
  pathtest::PathPtr second(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull());
  EXPECT_EQ(Describe(static_cast<FIPathNode*>(second.get())), "{c}.{d}");
  // With every token used, the next tree is a single empty step.
  pathtest::PathPtr third(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull());
  EXPECT_EQ(Describe(static_cast<FIPathNode*>(third.get())), "{}");
}

TEST(Grammar, NumbersAreOneName) {
  FIParser parser;
  parser = 2.5;
  FIAttribute error;
  pathtest::PathPtr tree(parser.CreatePath(error));
  EXPECT_TRUE(error.IsNull());
  EXPECT_EQ(Describe(static_cast<FIPathNode*>(tree.get())), "{2.5}");
}

TEST(PathInterface, ReadsStepsThroughTheExportedClass) {
  pathtest::Parsed parsed = ParseText("'a.%b#1[c].\"\"");
  ASSERT_TRUE(parsed.error.IsNull());
  FIPath* first = parsed.tree.get();
  EXPECT_STREQ(first->GetRawName(), "a");
  EXPECT_TRUE(first->IsQuoted());
  FIPath* second = first->GetNext();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetRawName(), "b");
  EXPECT_FALSE(second->IsQuoted());
  FIPath* third = second->GetNext();
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(third->GetRawName(), "");
  EXPECT_EQ(third->GetNext(), nullptr);

  // A plain step's name needs no context; the result is always a string.
  FIAttribute name(5);
  EXPECT_EQ(&first->GetStepName(nullptr, name), &name);
  EXPECT_EQ(name.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(name.c_str(), "a");
  third->GetStepName(nullptr, name);
  EXPECT_EQ(name.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(name.c_str(), "");

  // Counts that need no variables.
  EXPECT_EQ(static_cast<FIPathNode*>(first)->GetCount(nullptr), -1);
  EXPECT_EQ(static_cast<FIPathNode*>(second)->GetCount(nullptr), 1);
}

TEST(PathInterface, TagsAreStoredCopies) {
  pathtest::Parsed parsed = ParseText("a.b");
  FIPath* step = parsed.tree->GetNext();
  EXPECT_STREQ(step->GetTag(), "");  // the parser sets none
  std::string text = "first";
  step->SetTag(text.c_str());
  text = "changed";
  EXPECT_STREQ(step->GetTag(), "first");
  EXPECT_STREQ(parsed.tree->GetTag(), "");  // each step has its own
  step->SetTag(nullptr);
  EXPECT_STREQ(step->GetTag(), "");
}

TEST(PathInterface, DeleteReleasesWholeTrees) {
  // Conditions with values on a later step, nested conditions and arguments: the sanitizer run
  // reports anything left behind.
  FIParser parser;
  parser = "a.b[c=1]|![d[e=2](f)=3].g(h)";
  FIAttribute error;
  FIPath* tree = parser.CreatePath(error);
  EXPECT_TRUE(error.IsNull());
  DeleteFIPath(tree);
  DeleteFIPath(nullptr);  // ignored

  parser = "a[b=1].c[d";
  FIPath* partial = parser.CreatePath(error);
  EXPECT_FALSE(error.IsNull());
  partial->Delete();
}

TEST(KeywordAttributes, ListsTheSixReservedNamesInOrder) {
  ASSERT_EQ(FIKeywordAttributesCount, 6);
  const char* expected[] = {"id", "type", "value", "uom", "spec_value", "spec_uom"};
  for (int i = 0; i < FIKeywordAttributesCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FIKeywordAttributes[i].GetType(), FIAttribute::FT_STRING);
    EXPECT_STREQ(FIKeywordAttributes[i].c_str(), expected[i]);
  }
}

}  // namespace
