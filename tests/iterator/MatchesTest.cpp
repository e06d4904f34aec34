// All matches of a path (CreateFIMatches), the notation's newer forms (comparisons, keys, "[?",
// "**", "^", the %% escape) and pasteable paths, over a small model with keyed and keyless
// same-named siblings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FIMatches.h"
#include "IteratorTestSupport.h"

namespace itertest {
namespace {

// Three same-named Pump siblings: the first two carry the keys P-101 and P-102, the third has no
// key and two Outlet children, so "first child" and "any child" conditions give different answers.
// The T values put text order and number order apart (1000.5 sorts below 350 as text), and the
// Level value begins with '%', which a path can only name through the %% escape.
constexpr const char* kPlant = R"(<Model name="P">
  <Node name="Units">
    <Node name="Pump" type="Pump"><Key value="P-101"/>
      <Node name="Outlet" value="S1"/><Node name="T" value="300"/></Node>
    <Node name="Pump" type="Pump"><Key value="P-102"/>
      <Node name="Outlet" value="S3"/><Node name="T" value="98.6"/></Node>
    <Node name="Pump" type="Spare">
      <Node name="Outlet" value="S2"/><Node name="Outlet" value="S3"/><Node name="T" value="1000.5"/>
    </Node>
    <Node name="Tank"><Node name="Level" value="%PDF-"/>
      <Node name="Inner"><Node name="T" value="350"/></Node></Node>
  </Node>
  <Node name="Streams">
    <Node name="S1"><Node name="T" value="298.15"/></Node>
    <Node name="S3"><Node name="T" value="352.4"/></Node>
  </Node>
</Model>)";

// Lets unique_ptr hand the matches back to DeleteFIMatches rather than calling delete on them.
struct MatchesDeleter {
  void operator()(FIMatches* m) const { DeleteFIMatches(m); }
};
using MatchesPtr = std::unique_ptr<FIMatches, MatchesDeleter>;

// The printed paths of every match, or the one error message.
std::vector<std::string> Collect(FIIterator& start, const std::string& path) {
  // Filled only when the path does not parse; CreateFIMatches then returns null.
  FIAttribute error;
  MatchesPtr matches(CreateFIMatches(&start, path, error));
  // An error becomes a one-element list, so each case compares its expected list the same way
  // whether the path parses or not.
  if (!matches) return {"error: " + std::string(error.c_str())};
  EXPECT_TRUE(error.IsNull());
  // Before the first Next there is no current match.
  EXPECT_EQ(matches->Current(), nullptr);
  std::vector<std::string> found;
  while (matches->Next()) {
    FIIterator* at = matches->Current();
    // Current asked twice must return the same iterator, not a new one per call.
    EXPECT_EQ(at, matches->Current());  // one iterator per match
    found.push_back(PathOf(*at));
  }
  // Once Next has returned false, Current is null and further Next calls keep returning false.
  EXPECT_EQ(matches->Current(), nullptr);
  EXPECT_FALSE(matches->Next());
  return found;
}

using List = std::vector<std::string>;

// One path and every printed match it should give, in walk order; an error appears as a single
// "error: ..." entry.
struct Case {
  const char* path;
  List expected;
};

class MatchesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kPlant);
  }

  // Taking the array by reference lets N be deduced, so each test passes its case list as written.
  // Every case gets a new start iterator at the path in from ("" keeps the model root), and the
  // start must be where it was after all matches are taken.
  template <std::size_t N>
  void CheckAll(const Case (&cases)[N], const std::string& from = "") {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      IteratorPtr start = At(from);
      const std::string before = PathOf(*start);
      EXPECT_EQ(Collect(*start, c.path), c.expected);
      EXPECT_EQ(PathOf(*start), before);  // the start is not moved
    }
  }
};

const char* const kPump1 = "P.Units.Pump(P-101)";
const char* const kPump2 = "P.Units.Pump(P-102)";
// The keyless third pump prints with no parenthesis.
const char* const kPump3 = "P.Units.Pump";

TEST_F(MatchesTest, EveryCandidateAtEveryStep) {
  // "Units.Pump.Outlet" yields four matches because the third pump has two Outlets; "Units.#3" is
  // the fourth child of Units of any name, the Tank; "[Outlet=S3]" only looks at each pump's first
  // Outlet, which leaves the third pump out, since its first Outlet is S2.
  const Case cases[] = {
      {"", {"P"}},
      {"Units.Pump", {kPump1, kPump2, kPump3}},
      {"Units.*", {kPump1, kPump2, kPump3, "P.Units.Tank"}},
      {"Units.Pump.Outlet",
       {"P.Units.Pump(P-101).Outlet", "P.Units.Pump(P-102).Outlet", "P.Units.Pump.Outlet",
        "P.Units.Pump.Outlet"}},
      {"Units.Pump#1", {kPump2}},
      {"Units.Pump#1.T", {"P.Units.Pump(P-102).T"}},
      {"Units.Pump#3", {}},
      {"Units.Pump[Outlet=S3]", {kPump2}},  // the first Outlet only
      {"*.*.Inner.T", {"P.Units.Tank.Inner.T"}},
      {"Units.#3", {"P.Units.Tank"}},
      {"Units.Pump.Nothing", {}},
      {"Units.Pump&![Outlet=S1]", {kPump2, kPump3}},
  };
  CheckAll(cases);
}

TEST_F(MatchesTest, FirstMatchIsWhereMoveToGoes) {
  // Covers both the older steps and the newer "**", "^" and key forms: the first match of
  // CreateFIMatches must be the node MoveTo lands on.
  const char* paths[] = {"Units.Pump",          "Units.*.T",       "Units.Pump#2.Outlet",
                         "Units.Pump[T=98.6]",  "Streams.*.T",     "Units.**.T",
                         "Units.Pump.Outlet.^", "Units.Tank.Inner.^.Level",
                         "**[(type)=Spare]",    "Units.Pump#(P-102)"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    IteratorPtr it = Fresh();
    ASSERT_TRUE(it->MoveTo(path));
    IteratorPtr start = Fresh();
    const List all = Collect(*start, path);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), PathOf(*it));
  }
}

TEST_F(MatchesTest, Comparisons) {
  // Two numeric values are compared as numbers and anything else as text. "**.T[>350]" matches the
  // third pump's T (1000.5) and S3's T (352.4) but not Tank.Inner.T, which is exactly 350.
  // "%%PDF-" stands for the literal text "%PDF-".
  const Case cases[] = {
      {"Units.*[T>350]", {kPump3}},  // 1000.5 is above 350 as a number, not as a text
      {"Units.*[T<=300]", {kPump1, kPump2}},
      {"Units.*[T<300]", {kPump2}},
      {"Units.*[T>=300]", {kPump1, kPump3}},
      {"Units.*[T!=300]", {kPump2, kPump3}},  // Tank has no T: no relation at all
      {"Units.Pump[T=98.6]", {kPump2}},
      {"Units.*[T>=1e3]", {kPump3}},
      {"Units.*[T>-95]", {kPump1, kPump2, kPump3}},
      {"**.T[>350]", {"P.Units.Pump.T", "P.Streams.S3.T"}},
      {"Units.*[(type)<Q]", {kPump1, kPump2}},  // texts byte by byte: "Pump" < "Q" < "Spare"
      {"Units.Tank[Level=%%PDF-]", {"P.Units.Tank"}},
      {"Units.Tank[Level!=%%PDF-]", {}},
      {"Units.*[T(uom)<1]", {}},  // no uom attribute: no relation
  };
  CheckAll(cases);
}

TEST_F(MatchesTest, ComparisonWithVariables) {
  IteratorPtr start = Fresh();
  start->SetVariable("limit", "350");
  start->SetVariable("name", "T");
  // A bare variable after the operator reads like a quoted one: both compare T with "350".
  EXPECT_EQ(Collect(*start, "Units.*[T>%limit]"), List{kPump3});
  EXPECT_EQ(Collect(*start, "Units.*[T<=\"%limit\"]"), List({kPump1, kPump2}));
  EXPECT_EQ(Collect(*start, "Units.Tank.Inner.%name"), List{"P.Units.Tank.Inner.T"});
  EXPECT_TRUE(start->MoveTo("Units.*[T>%limit]"));
  EXPECT_EQ(PathOf(*start), kPump3);
}

TEST_F(MatchesTest, Keys) {
  IteratorPtr start = Fresh();
  start->SetVariable("k", "P-102");
  // "#(text)" picks the sibling whose key text is the one given; a variable or a quoted string may
  // stand for it, and a missing key gives no match rather than an error.
  EXPECT_EQ(Collect(*start, "Units.Pump#(P-102)"), List{kPump2});
  EXPECT_EQ(Collect(*start, "Units.Pump#(%k).T"), List{"P.Units.Pump(P-102).T"});
  EXPECT_EQ(Collect(*start, "Units.Pump#(P-103)"), List{});
  EXPECT_EQ(Collect(*start, "Units.#(P-101)"), List{kPump1});
  EXPECT_EQ(Collect(*start, "Units.*#(P-101)"), List{kPump1});
  EXPECT_EQ(Collect(*start, "Units.Pump#(\"P-101\")[T=300]"), List{kPump1});
  // In a condition a key alone still goes down to a child.
  EXPECT_EQ(Collect(*start, "Units[#(P-101)]"), List{"P.Units"});
  EXPECT_EQ(Collect(*start, "Units[#(P-999)]"), List{});
  EXPECT_TRUE(start->MoveTo("Units.Pump#(P-102).Outlet"));
  EXPECT_EQ(PathOf(*start), "P.Units.Pump(P-102).Outlet");
}

TEST_F(MatchesTest, ExistentialConditions) {
  // "[?...]" passes when any match of the sub-path satisfies the relation, not just the first. So
  // the third pump passes "[?Outlet=S3]" through its second Outlet, while plain "[Outlet=S3]" only
  // checks its first one, S2.
  const Case cases[] = {
      {"Units.Pump[?Outlet=S3]", {kPump2, kPump3}},
      {"Units.Pump[Outlet=S3]", {kPump2}},
      {"Units.*[?**.T>340]", {kPump3, "P.Units.Tank"}},
      {"Units.*&![?Outlet=S3]", {kPump1, "P.Units.Tank"}},
      {"Units.*[?*(type)]", {}},
      {"Streams.*[?^.^.Units.Pump.T<100]", {"P.Streams.S1", "P.Streams.S3"}},
  };
  CheckAll(cases);
  IteratorPtr it = Fresh();
  EXPECT_TRUE(it->MoveTo("Units.Pump[?Outlet=S2].T"));
  EXPECT_EQ(PathOf(*it), "P.Units.Pump.T");
}

TEST_F(MatchesTest, AnyDepth) {
  // "**" covers the node it starts at as well as every node below it, which is why "Units.Tank.**"
  // begins with Tank. A node reached in several ways is given once.
  const Case cases[] = {
      {"**.T",
       {"P.Units.Pump(P-101).T", "P.Units.Pump(P-102).T", "P.Units.Pump.T",
        "P.Units.Tank.Inner.T", "P.Streams.S1.T", "P.Streams.S3.T"}},
      {"Units.**.T",
       {"P.Units.Pump(P-101).T", "P.Units.Pump(P-102).T", "P.Units.Pump.T",
        "P.Units.Tank.Inner.T"}},
      {"**.**.Inner.**.T", {"P.Units.Tank.Inner.T"}},  // found by many ways, given once
      {"Units.Tank.**", {"P.Units.Tank", "P.Units.Tank.Level", "P.Units.Tank.Inner",
                          "P.Units.Tank.Inner.T"}},
      {"**[(type)=Pump]", {kPump1, kPump2}},
      {"Streams.**[T]", {"P.Streams.S1", "P.Streams.S3"}},
  };
  CheckAll(cases);
}

TEST_F(MatchesTest, ParentStep) {
  // "^" goes to the parent. The third pump is listed once even though both of its Outlets lead up
  // to it, and "^" from the start itself matches nothing.
  const Case cases[] = {
      {"Units.Pump.Outlet.^", {kPump1, kPump2, kPump3}},  // each pump once
      {"Units.^", {"P"}},
      {"^", {}},  // nothing above the starting node
      {"Units.Tank.Inner.T.^.^", {"P.Units.Tank"}},
      {"Units.*.Outlet[=S3].^", {kPump2, kPump3}},
      {"Units.Pump.Outlet.^.T", {"P.Units.Pump(P-101).T", "P.Units.Pump(P-102).T",
                                 "P.Units.Pump.T"}},
      {"Units.Pump.^[Tank]", {"P.Units"}},
      {"Units.Pump.^[Nothing]", {}},
      {"Units.Pump.Nothing.^", {}},
  };
  CheckAll(cases);
  const Case fromUnits[] = {
      {"^", {"P"}},
      {"^.Streams.S1", {"P.Streams.S1"}},
      {"^.*", {"P.Units", "P.Streams"}},
      {"Tank.^.^.Streams", {"P.Streams"}},
      {"^.^", {}},
  };
  CheckAll(fromUnits, "Units");
}

TEST_F(MatchesTest, MoveToWithNewSteps) {
  // MoveTo accepts the same steps, counted from the iterator's own level: from Units.Tank,
  // "^.Pump#2" goes up to Units and then to the third pump.
  IteratorPtr it = At("Units.Tank");
  EXPECT_TRUE(it->MoveTo("^.Pump#2"));
  EXPECT_EQ(PathOf(*it), kPump3);
  EXPECT_EQ(it->Depth(), 2);
  EXPECT_TRUE(it->MoveTo("^.^.Streams.**.T[>350]"));
  EXPECT_EQ(PathOf(*it), "P.Streams.S3.T");
  // From depth 3, four parents would go above the root, so the whole move fails and the position
  // stays.
  EXPECT_FALSE(it->MoveTo("^.^.^.^"));  // too far up: nothing moves
  EXPECT_EQ(PathOf(*it), "P.Streams.S3.T");
  EXPECT_TRUE(it->MoveTo("^.^.^"));
  EXPECT_EQ(PathOf(*it), "P");
  EXPECT_EQ(it->Depth(), 0);
  // Quoting takes away the any-depth meaning, and this model has no child with that name.
  EXPECT_TRUE(it->MoveTo("\"**\"") == false);  // quoted: a child named "**"

  // Going up and down again keeps the variables of the levels passed through.
  IteratorPtr withVariables = At("Units");
  withVariables->SetVariable("u", "at Units");
  ASSERT_TRUE(withVariables->MoveTo("Tank.Inner"));
  withVariables->SetVariable("i", "at Inner");
  // Going up through Inner drops the level that held "i"; Units stays on the path, so "u" stays
  // visible.
  ASSERT_TRUE(withVariables->MoveTo("^.^.Pump#1.T"));
  EXPECT_EQ(PathOf(*withVariables), "P.Units.Pump(P-102).T");
  EXPECT_EQ(VariableOf(*withVariables, "u"), "at Units");
  EXPECT_EQ(VariableOf(*withVariables, "i"), "<unset>");
  EXPECT_FALSE(withVariables->MoveTo("^.^.^.^.^"));
  EXPECT_EQ(PathOf(*withVariables), "P.Units.Pump(P-102).T");
  EXPECT_TRUE(withVariables->MoveTo("^.^"));
  EXPECT_EQ(withVariables->Depth(), 1);
  EXPECT_EQ(VariableOf(*withVariables, "u"), "at Units");
}

TEST_F(MatchesTest, Errors) {
  // Each message quotes the whole path. An unescaped '%' names a variable even inside quotes, so
  // "%PDF-" is an unset variable here and the path does not parse.
  const Case cases[] = {
      {"Units.Pump#x", {"error: Parse error, count expected following # in: Units.Pump#x"}},
      {"Units.Pump#-1", {"error: Parse error, count expected following # in: Units.Pump#-1"}},
      {"Units.Pump(type)extra",
       {"error: Parse error, end of path expected in: Units.Pump(type)extra"}},
      {"A(k2).x", {"error: Parse error, end of path expected in: A(k2).x"}},
      {"Units]x", {"error: Parse error, end of path expected in: Units]x"}},
      {"%MISSING.*", {"error: Parse error, variable %MISSING is not set in: %MISSING.*"}},
      {"Units.*[T>%MISSING]",
       {"error: Parse error, variable %MISSING is not set in: Units.*[T>%MISSING]"}},
      {"Units.Tank[Level=\"%PDF-\"]",
       {"error: Parse error, variable %PDF- is not set in: Units.Tank[Level=\"%PDF-\"]"}},
      {"Units.Pump#%n", {"error: Parse error, variable %n is not set in: Units.Pump#%n"}},
      {"Units.Pump#(%k)", {"error: Parse error, variable %k is not set in: Units.Pump#(%k)"}},
      {"**#1", {"error: Parse error, ** and ^ take no count or key in: **#1"}},
      {"Units.**.^", {"error: Parse error, ^ cannot follow ** in: Units.**.^"}},
      {"Units.*[T>]", {"error: Parse error, string expected in: Units.*[T>]"}},
      {"Units.*[T<=%]", {"error: Parse error, string expected in: Units.*[T<=%]"}},
      {"Units.Pump#(P-101", {"error: Parse error, ) expected in: Units.Pump#(P-101"}},
      {"Units.Pump#()", {"error: Parse error, string expected in: Units.Pump#()"}},
      {"Units.*[T=1.5.2]", {"error: Parse error, ] expected in: Units.*[T=1.5.2]"}},
      {"Units.*[T=a.b]", {"error: Parse error, ] expected in: Units.*[T=a.b]"}},
  };
  CheckAll(cases);
  IteratorPtr start = Fresh();
  // A variable used as a count must hold a whole number that is not negative.
  start->SetVariable("n", "-1");
  EXPECT_EQ(Collect(*start, "Units.Pump#%n"),
            List{"error: Parse error, count variable %n is not a whole number in: Units.Pump#%n"});
}

TEST_F(MatchesTest, CountsThatAreNoWholeNumbersDoNotParse) {
  // Negative, fractional, trailing-letter and oversized counts all make MoveTo fail at the root,
  // while a quoted count "2" is read as the third sibling.
  for (const char* path : {"Units.Pump#x", "Units.Pump#-1", "Units.Pump#1x", "Units.Pump#1.5",
                           "Units.Pump#99999999999"}) {
    SCOPED_TRACE(path);
    IteratorPtr it = Fresh();
    EXPECT_FALSE(it->MoveTo(path));
    EXPECT_EQ(it->Depth(), 0);
  }
  IteratorPtr it = Fresh();
  EXPECT_TRUE(it->MoveTo("Units.Pump#\"2\""));
  EXPECT_EQ(PathOf(*it), kPump3);
}

// Names that need quoting, ordinals and keys: every node's paste path leads back to it.
constexpr const char* kAwkward = R"(<Model name="W">
  <Node name="a.b"/><Node name="*"/><Node name="**"/><Node name="^"/>
  <Node name="say &quot;hi&quot;"/><Node name=" lead"/><Node name="x[1]"/><Node name="%v"/>
  <Node name="Pump"><Key value="K1"/></Node><Node name="Pump"><Key value="K1"/></Node>
  <Node name="Pump"><Key value="a.b"/></Node><Node name="Pump"/><Node name="Pump"><Key value=""/></Node>
  <Node name="Deep"><Node name="Pump"><Node name="T&lt;5"/></Node><Node name="Pump"><Key value="x, y"/><Node name="a=b"/></Node></Node>
</Model>)";

// Nineteen nodes counting the root W. The paste path of every one must parse and move a root
// iterator to the same node, with Compare giving 0.
TEST_F(MatchesTest, PastePathsLeadBack) {
  Load(kAwkward);
  IteratorPtr start = Fresh();
  FIAttribute error;
  MatchesPtr all(CreateFIMatches(start.get(), "**", error));
  ASSERT_TRUE(all) << error.c_str();
  int nodes = 0;
  while (all->Next()) {
    FIIterator* at = all->Current();
    FIAttribute paste;
    GetFIPastePath(at, paste);
    SCOPED_TRACE(paste.c_str());
    ASSERT_FALSE(paste.IsNull());
    IteratorPtr back = Fresh();
    EXPECT_TRUE(back->MoveTo(paste.c_str()));
    EXPECT_EQ(back->Compare(at), 0);
    ++nodes;
  }
  EXPECT_EQ(nodes, 19);
  struct Expect {
    const char* path;
    // The first Pump's key K1 is also the second Pump's, so the paste path of the first uses
    // "#(K1)" and the second falls back to its ordinal "#1". Names that would read as steps,
    // wildcards or variables come back quoted.
    const char* paste;
  } expected[] = {{"Pump#1", "Pump#1"},      {"Pump#(\"a.b\")", "Pump#(\"a.b\")"},
                  {"Pump#3", "Pump#3"},      {"Pump", "Pump#(K1)"},
                  {"\"a.b\"", "\"a.b\""},    {"#1", "#1"},
                  {"\"**\"", "\"**\""},      {"Deep.Pump#1.\"a=b\"", "Deep.Pump#(x, y).\"a=b\""},
                  {"Deep.Pump.T<5", "Deep.Pump.T<5"}, {"\"%v\"", "\"%v\""}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.path);
    IteratorPtr it = Fresh();
    ASSERT_TRUE(it->MoveTo(e.path));
    FIAttribute paste;
    EXPECT_STREQ(GetFIPastePath(it.get(), paste).c_str(), e.paste);
  }
  FIAttribute atStart;
  // At the root the paste path is an empty text, not null.
  EXPECT_STREQ(GetFIPastePath(start.get(), atStart).c_str(), "");
  EXPECT_FALSE(atStart.IsNull());
}

TEST_F(MatchesTest, CurrentIsACopyTheCallerMayMove) {
  IteratorPtr start = Fresh();
  FIAttribute error;
  MatchesPtr matches(CreateFIMatches(start.get(), "Units.Pump", error));
  ASSERT_TRUE(matches);
  List seen;
  while (matches->Next()) {
    FIIterator* at = matches->Current();
    seen.push_back(PathOf(*at));
    // The caller may move the match's iterator freely; the next Next still yields the next pump.
    at->MoveToFirstChild();  // moving it does not disturb the walk
    at->MoveTo("^.^.^");
  }
  EXPECT_EQ(seen, List({kPump1, kPump2, kPump3}));
}

// Four matches, since the third pump has two Outlets. Each is at depth 3, sees the start's "site"
// as "north", and does not see "left", whatever the previous match's iterator was given; the
// start's own variable stays "north".
TEST_F(MatchesTest, EachCurrentStartsAfreshFromTheWalk) {
  // What a caller does to one match's iterator is gone at the next: depth, node and variables
  // are the walk's, and the start's variables are there again.
  IteratorPtr start = Fresh();
  start->SetVariable("site", "north");
  FIAttribute error;
  MatchesPtr matches(CreateFIMatches(start.get(), "Units.Pump.Outlet", error));
  ASSERT_TRUE(matches);
  int count = 0;
  while (matches->Next()) {
    SCOPED_TRACE(count);
    FIIterator* at = matches->Current();
    EXPECT_EQ(at->Depth(), 3);
    FIAttribute value;
    EXPECT_FALSE(at->GetVariable("left", value));
    ASSERT_TRUE(at->GetVariable("site", value));
    EXPECT_STREQ(value.c_str(), "north");
    at->SetVariable("left", "behind");
    at->SetVariable("site", "south");
    at->MoveToParent();
    at->MoveToParent();
    ++count;
  }
  EXPECT_EQ(count, 4);
  FIAttribute value;
  ASSERT_TRUE(start->GetVariable("site", value));
  EXPECT_STREQ(value.c_str(), "north");
}

TEST_F(MatchesTest, EachCurrentStandsOnTheWalksLevelsWhereverTheCallerLeftTheLast) {
  // Whatever the caller did with one match's iterator, the next one has the walk's levels: its
  // path is the match's and a sibling move from it reaches the match's next sibling. Each
  // match's iterator is first moved to its own next sibling, then as the case says.
  struct Action {
    const char* name;
    void (*apply)(FIIterator&);
  };
  const Action actions[] = {
      {"none", [](FIIterator&) {}},
      {"up and across", [](FIIterator& at) {
         at.MoveToParent();
         at.MoveToNext();
         at.MoveToFirstChild();
       }},
      {"up and down again, with a variable", [](FIIterator& at) {
         at.MoveToParent();
         at.SetVariable("seen", "yes");
         at.MoveToFirstChild();
       }},
      {"to the start and down another way", [](FIIterator& at) {
         at.MoveTo("^.^.^");
         at.MoveTo("Streams.S1.T");
       }},
      {"past the last sibling", [](FIIterator& at) {
         while (at.MoveToNext()) {
         }
       }},
  };
  // For the third pump, the next sibling of its first Outlet is its second Outlet, and that of the
  // second Outlet is T. Each pair must come out the same whatever the previous action did.
  const List expected = {
      "P.Units.Pump(P-101).Outlet", "after P.Units.Pump(P-101).T",
      "P.Units.Pump(P-102).Outlet", "after P.Units.Pump(P-102).T",
      "P.Units.Pump.Outlet",        "after P.Units.Pump.Outlet",
      "P.Units.Pump.Outlet",        "after P.Units.Pump.T",
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.name);
    IteratorPtr start = Fresh();
    FIAttribute error;
    MatchesPtr matches(CreateFIMatches(start.get(), "Units.Pump.Outlet", error));
    ASSERT_TRUE(matches);
    List seen;
    while (matches->Next()) {
      FIIterator* at = matches->Current();
      seen.push_back(PathOf(*at));
      EXPECT_EQ(at->Depth(), 3);
      at->MoveToNext();
      seen.push_back("after " + PathOf(*at));
      action.apply(*at);
    }
    EXPECT_EQ(seen, expected);
  }
}

TEST_F(MatchesTest, CyclesBelowAnyDepthEnd) {
  // The Link named A under B points back at A, so walking down can revisit the same nodes.
  Load(R"(<Model name="C"><Node name="A"><Node name="B"><Link name="A" target="A"/></Node></Node></Model>)");
  for (bool allowCycles : {false, true}) {
    SCOPED_TRACE(allowCycles);
    // With cycles refused or allowed, "**" must stop: some B is found, and no more than three
    // matches are given.
    IteratorPtr start = Fresh(allowCycles);
    const List found = Collect(*start, "**.B");
    EXPECT_FALSE(found.empty());
    EXPECT_LE(found.size(), 3u);
  }
}

}  // namespace
}  // namespace itertest
