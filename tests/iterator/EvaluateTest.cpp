// Path evaluation: names, counts, wildcards, conditions, variables, arguments, quoted steps,
// MatchStep and MatchNextStep, and aliases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class EvaluateTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

struct Case {
  const char* path;
  bool moves;
  const char* where;  // the path text afterwards; a failed move leaves the start
};

void Check(FIIterator& it, const Case& c, const std::string& start) {
  SCOPED_TRACE(c.path);
  const int depth = it.Depth();
  const bool moved = it.MoveTo(c.path);
  EXPECT_EQ(moved, c.moves);
  EXPECT_EQ(PathOf(it), moved ? c.where : start);
  if (!moved) {
    EXPECT_EQ(it.Depth(), depth);
  }
}

TEST_F(EvaluateTest, NamesCountsAndWildcards) {
  const Case cases[] = {
      {"", true, "R"},
      {"A", true, "R.A(2)"},
      {"A.B", true, "R.A(2).B"},
      {"A.y", false, ""},  // the first A decides: no trying the second A
      {"Z", false, ""},
      {"A.Z", false, ""},
      {"a.b", false, ""},
      {"\"a.b\"", true, "R.a.b"},  // a quoted name keeps its full stop
      {"'A.'B", true, "R.A(2).B"},  // the apostrophe changes nothing
      {"*x", true, "R.*x"},         // only "*" itself is a wildcard here
      {"A.", true, "R.A(2)"},       // an empty step stands for the node reached
      {".A", true, "R.A(2)"},
      {"A#0", true, "R.A(2)"},
      {"A#1", true, "R.A(3, B)"},
      {"A#2", false, ""},
      {"A#1.y", true, "R.A(3, B).y"},
      {"*", true, "R.A(2)"},
      {"*#0", true, "R.A(2)"},
      {"*#2", true, "R.C"},
      {"#2", true, "R.C"},  // a count without a name: a child of any name
      {"#4", true, "R.a.b"},
      {"#5", false, ""},
      {"*.*.*", false, ""},
      {"*.B", true, "R.A(2).B"},
      {"A(uom)", true, "R.A(2)"},
      {"A[", false, ""},  // does not parse
      {"A#", false, ""},
      {"A&", false, ""},
  };
  for (const Case& c : cases) {
    IteratorPtr it = Fresh();
    Check(*it, c, "R");
  }
}

TEST_F(EvaluateTest, Conditions) {
  const Case cases[] = {
      {"A[x]", true, "R.A(2)"},
      {"A[y]", true, "R.A(3, B)"},
      {"A[z]", false, ""},
      {"A[x=5]", true, "R.A(2)"},
      {"A[x=6]", false, ""},
      {"A[y=9]", true, "R.A(3, B)"},
      {"A[B=b2]", true, "R.A(3, B)"},
      {"A[x(uom)=kg]", true, "R.A(2)"},
      {"A[x(uom)=g]", false, ""},
      {"A[x(uom)]", true, "R.A(2)"},  // the attribute must be there
      {"A[x(id)]", false, ""},
      {"A[(type)=K2]", true, "R.A(3, B)"},  // the candidate's own attribute
      {"*#1[(type)=K1]", true, "R.C"},
      {"A&![x]", true, "R.A(3, B)"},
      {"A![x]", true, "R.A(3, B)"},  // a '!' right after the step negates the first condition
      {"A![B]", false, ""},
      {"A[x]|[y]", true, "R.A(2)"},
      {"A[z]|[y]", true, "R.A(3, B)"},
      {"A[x]&[B]", true, "R.A(2)"},
      {"A[y]&[x]", false, ""},
      {"A[x]|[y]&[z]", true, "R.A(2)"},     // x or (y and z)
      {"A[z]|[y]&[B]", true, "R.A(3, B)"},  // z or (y and B)
      {"A[x]&[z]|[y]", true, "R.A(3, B)"},  // (x and z) or y
      {"A[x]&[z]|[z]", false, ""},
      {"A|![x]", true, "R.A(3, B)"},
      {"A[B[(value)=b2]]", true, "R.A(3, B)"},  // a condition inside a condition
      {"A[B[z]]", false, ""},
      {"A[B(value)=b1].x", true, "R.A(2).x"},
      {"A#1[B]", true, "R.A(3, B)"},  // the count counts children that pass
      {"A#1[x]", false, ""},
      {"[C]", true, "R"},  // a path that is only a condition tests the node itself
      {"[Z]", false, ""},
      {"[(type)=K1]", false, ""},
      {"C[(type)=K1]", true, "R.C"},
      {"A[=3]", true, "R.A(2)"},  // an empty sub-step compares the candidate's "value"
      {"A[=4]", false, ""},
      {"A[(id)]", true, "R.A(2)"},
      {"A#1[(id)]", false, ""},
      {"A[(type)]&![(id)]", true, "R.A(3, B)"},
      {"A.[x]", true, "R.A(2)"},
      {"A#1.[x]", false, ""},
  };
  for (const Case& c : cases) {
    IteratorPtr it = Fresh();
    Check(*it, c, "R");
  }
}

TEST_F(EvaluateTest, Variables) {
  const Case cases[] = {
      {"%v", true, "R.A(2)"},
      {"%v#%n", true, "R.A(3, B)"},
      {"%unset", true, "R"},  // an unset name makes an empty step
      {"%unset#0", true, "R.A(2)"},
      {"A#%unset", true, "R.A(2)"},  // an unset count is no count
      {"A.%u", true, "R.A(2).x"},    // looked up from the level reached, outwards
      {"A[x=\"%val\"]", true, "R.A(2)"},
      {"*[(type)=\"%t\"]", true, "R.A(3, B)"},
      {"*[(id)=\"%val\"]", false, ""},
      {"A[x=\"%unset\"]", false, ""},
      {"A[y=\"%val\"]", false, ""},
      {"A[x=%val]", true, "R.A(2)"},  // a bare % after = names the variable as a quoted one does
      {"\"%v\"", false, ""},     // quoted, it is a plain name
  };
  for (const Case& c : cases) {
    IteratorPtr it = Fresh();
    it->SetVariable("v", "A");
    it->SetVariable("n", FIAttribute(1));
    it->SetVariable("u", "x");
    it->SetVariable(FIAttribute("val"), FIAttribute(5));
    it->SetVariable("t", "K2");
    Check(*it, c, "R");
  }
}

// A path of plain names is walked without building a tree: the text and its parsed tree must
// reach the same place with the same cursor moves.
TEST_F(EvaluateTest, TextAndParsedTreeWalkAlike) {
  const char* const paths[] = {"A",   "A.B", "A.y", "A.x.Z", "Z",      "*.B", "*",     "*x",
                               "*.*", "C",   "a.b", "A.B.",  ".A",     "A..B", "A#1.y", "A x",
                               "A.*", "*.y", "#2",  "\"a.b\"", "A(uom)", "A.%v", "'A.B"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    auto seeksNow = [] {
      const int* seeks = FI::EntryCursor::S_refcount_on_seek;
      return std::vector<int>(seeks, seeks + 20);
    };
    IteratorPtr byText = At("A");
    ASSERT_TRUE(byText->MoveToParent());
    byText->SetVariable("v", "B");
    std::vector<int> before = seeksNow();
    const bool textMoved = byText->MoveTo(std::string(path));
    std::vector<int> textSeeks = seeksNow();
    for (std::size_t i = 0; i < textSeeks.size(); ++i) textSeeks[i] -= before[i];

    IteratorPtr byTree = At("A");
    ASSERT_TRUE(byTree->MoveToParent());
    byTree->SetVariable("v", "B");
    PathPtr tree = Parse(path);
    before = seeksNow();
    const bool treeMoved = byTree->MoveTo(tree.get());
    std::vector<int> treeSeeks = seeksNow();
    for (std::size_t i = 0; i < treeSeeks.size(); ++i) treeSeeks[i] -= before[i];

    EXPECT_EQ(textMoved, treeMoved);
    EXPECT_EQ(PathOf(*byText), PathOf(*byTree));
    EXPECT_EQ(byText->Depth(), byTree->Depth());
    EXPECT_EQ(textSeeks, treeSeeks);
  }
}

TEST_F(EvaluateTest, FailedMoveLeavesPositionAndVariables) {
  IteratorPtr it = At("A.x");
  it->SetVariable("here", "x");
  for (const char* path : {"B.Z", "Z", "*.*", "[Z]", "#9"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(it->MoveTo(path));
    EXPECT_EQ(PathOf(*it), "R.A(2).x");
    EXPECT_EQ(it->Depth(), 2);
    FIAttribute value;
    EXPECT_TRUE(it->GetVariable("here", value));
    EXPECT_TRUE(it->AtFirst());
  }
}

TEST_F(EvaluateTest, ParsedPathsAndTheirArgument) {
  IteratorPtr it = Fresh();
  PathPtr path = Parse("A#1(uom)");
  FIAttribute argument;
  EXPECT_TRUE(it->MoveTo(path.get(), argument));
  EXPECT_STREQ(argument.c_str(), "uom");
  EXPECT_EQ(PathOf(*it), "R.A(3, B)");

  PathPtr noArgument = Parse("y");
  EXPECT_TRUE(it->MoveTo(noArgument.get(), argument));
  EXPECT_TRUE(argument.IsNull());
  EXPECT_EQ(PathOf(*it), "R.A(3, B).y");

  IteratorPtr again = Fresh();
  EXPECT_TRUE(again->MoveTo(path.get()));  // the tree is evaluated again, unchanged
  EXPECT_EQ(PathOf(*again), "R.A(3, B)");
  EXPECT_FALSE(again->MoveTo(static_cast<FIPath*>(nullptr)));
  EXPECT_FALSE(again->MatchStep(nullptr));
  EXPECT_FALSE(again->MatchNextStep(nullptr));
}

// A client's own FIPath: every answer a step could give, but not a tree this library made.
class ForeignStep final : public FIPath {
 public:
  void Dump(int) const override {}
  void Delete() override {}
  FIPath* GetNext() const override { return nullptr; }
  FIAttribute& GetStepName(FIIterator*, FIAttribute& out) const override {
    out = "A";
    return out;
  }
  const char* GetRawName() const override { return "A"; }
  const char* GetTag() const override { return ""; }
  void SetTag(const char*) override {}
  bool IsQuoted() const override { return false; }
};

TEST_F(EvaluateTest, ForeignPathTreesAreRefused) {
  ForeignStep foreign;
  IteratorPtr it = Fresh();
  ASSERT_TRUE(it->MoveTo("A"));
  FIAttribute argument("kept");
  EXPECT_FALSE(it->MoveTo(&foreign, argument));
  EXPECT_STREQ(argument.c_str(), "kept");
  EXPECT_FALSE(it->MoveTo(&foreign));
  EXPECT_FALSE(it->MatchStep(&foreign));
  EXPECT_FALSE(it->MatchNextStep(&foreign));
  EXPECT_EQ(PathOf(*it), "R.A(2)");  // nothing moved
  EXPECT_EQ(it->Depth(), 1);
  // The library's own tree for the same text still moves.
  PathPtr own = Parse("A");
  EXPECT_TRUE(it->MatchNextStep(own.get()));
  EXPECT_EQ(PathOf(*it), "R.A(3, B)");
}

TEST_F(EvaluateTest, MatchStep) {
  struct StepCase {
    const char* step;
    bool moves;
    const char* where;
  };
  const StepCase cases[] = {
      {"*x", true, "R.*x"},
      {"A#1", true, "R.A(3, B)"},
      {"A.B", true, "R.A(2)"},  // one step only: the rest of the chain is not looked at
      {"[C]", true, "R"},
      {"[Z]", false, "R"},
      {"Z", false, "R"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.step);
    IteratorPtr it = Fresh();
    PathPtr step = Parse(c.step);
    EXPECT_EQ(it->MatchStep(step.get()), c.moves);
    EXPECT_EQ(PathOf(*it), c.where);
  }
}

TEST_F(EvaluateTest, MatchNextStep) {
  struct NextCase {
    const char* start;
    const char* step;
    const char* results;  // T or F per call
    const char* where;    // "" past the last sibling
  };
  const NextCase cases[] = {
      {"A", "A", "TF", ""},          // the second A, then nothing: left past the end
      {"A", "*", "TTTTF", ""},
      {"A.x", "*x", "TF", ""},        // a name beginning with '*' matches any name here
      {"A", "*[(type)=K1]", "T", "R.C"},
      {"A", "C", "T", "R.C"},
      {"A", "A[x]", "F", ""},
      {"A", "A#0", "F", "R.A(2)"},    // a count is not allowed: nothing moves
      {"A", "[x]", "F", "R.A(2)"},    // neither is a step without a name
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " then " + c.step);
    IteratorPtr it = At(c.start);
    PathPtr step = Parse(c.step);
    std::string results;
    for (std::size_t i = 0; i < std::char_traits<char>::length(c.results); ++i) {
      results += it->MatchNextStep(step.get()) ? 'T' : 'F';
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(PathOf(*it), c.where);
  }
}

TEST_F(EvaluateTest, MatchNextStepByVariableName) {
  IteratorPtr it = At("A");
  it->SetVariable("next", "C");
  PathPtr step = Parse("%next");
  EXPECT_TRUE(it->MatchNextStep(step.get()));
  EXPECT_EQ(PathOf(*it), "R.C");
}

TEST_F(EvaluateTest, ResolveAlias) {
  struct AliasCase {
    const char* text;
    const char* where;  // null: no iterator
    const char* rest;   // what is left of the text; null when used up
  };
  const AliasCase cases[] = {
      {"al.rest", "R.A(3, B).B", "rest"},
      {"al", "R.A(3, B).B", nullptr},
      {"A.x", "R.A(2)", "x"},
      {"nothing.x", nullptr, "nothing.x"},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.text);
    IteratorPtr it = Fresh();
    const char* rest = "unset";
    IteratorPtr resolved(it->ResolveAlias(c.text, &rest));
    if (c.where == nullptr) {
      EXPECT_FALSE(resolved);
    } else {
      ASSERT_TRUE(resolved);
      EXPECT_EQ(PathOf(*resolved), c.where);
    }
    if (c.rest == nullptr) {
      EXPECT_EQ(rest, nullptr);
    } else {
      ASSERT_NE(rest, nullptr);
      EXPECT_STREQ(rest, c.rest);
    }
    EXPECT_EQ(PathOf(*it), "R");
  }

  IteratorPtr none(CreateBaseFIIterator(nullptr, false));
  const char* rest = nullptr;
  EXPECT_EQ(none->ResolveAlias("al", &rest), nullptr);
}

}  // namespace
}  // namespace itertest
