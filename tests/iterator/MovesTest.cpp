// Iterator moves: descending, sibling moves, going up, the revisit check and the rules at the
// starting node.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class MovesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

// Moves by letter: c first child, l last child, 0-9 child by index, - child -1, n next,
// p previous, f first, L last, u parent. Results by letter: T true, F false.
std::string Moves(FIIterator& it, const std::string& moves) {
  std::string results;
  for (char move : moves) {
    bool ok = false;
    switch (move) {
      case 'c': ok = it.MoveToFirstChild(); break;
      case 'l': ok = it.MoveToLastChild(); break;
      case '-': ok = it.MoveToChild(-1); break;
      case 'n': ok = it.MoveToNext(); break;
      case 'p': ok = it.MoveToPrevious(); break;
      case 'f': ok = it.MoveToFirst(); break;
      case 'L': ok = it.MoveToLast(); break;
      case 'u': ok = it.MoveToParent(); break;
      default: ok = it.MoveToChild(move - '0'); break;
    }
    results += ok ? 'T' : 'F';
  }
  return results;
}

TEST_F(MovesTest, MoveTable) {
  // The root R has the children A(2), A(3, B), C, *x and a.b; the first A has x and B.
  struct Case {
    const char* start;
    const char* moves;
    const char* results;
    const char* where;  // "" when the iterator stands on no node
    int depth;
  };
  const Case cases[] = {
      {"", "c", "T", "R.A(2)", 1},
      {"", "cu", "TT", "R", 0},
      {"", "l", "T", "R.a.b", 1},
      {"", "4", "T", "R.a.b", 1},
      {"", "5", "F", "R", 0},
      {"", "-", "F", "R", 0},
      {"C", "c", "F", "R.C", 1},  // a leaf has no child: nothing changes
      {"C", "l", "F", "R.C", 1},
      {"A", "cn", "TT", "R.A(2).B", 2},
      {"", "cnnnnnf", "TTTTTFT", "R.A(2)", 1},  // MoveToFirst after running off the end
      {"", "cnnnnnu", "TTTTTFT", "R", 0},
      {"", "cnnnnnp", "TTTTTFT", "R.a.b", 1},  // back from past the end to the last child
      {"", "cnnnnnL", "TTTTTFT", "R.a.b", 1},
      {"", "cp", "TF", "R.A(2)", 1},  // nothing before the first child
      {"", "cL", "TT", "R.a.b", 1},
      {"", "lf", "TT", "R.A(2)", 1},
      {"", "lp", "TT", "R.*x", 1},
      {"", "2pp", "TTT", "R.A(2)", 1},
      {"A", "cc", "TF", "R.A(2).x", 2},
      {"A", "uu", "TF", "R", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " then " + c.moves);
    IteratorPtr it = At(c.start);
    EXPECT_EQ(Moves(*it, c.moves), c.results);
    EXPECT_EQ(PathOf(*it), c.where);
    EXPECT_EQ(it->Depth(), c.depth);
  }
}

TEST_F(MovesTest, StartingNodeHasNoSiblings) {
  IteratorPtr it = Fresh();
  EXPECT_EQ(it->Depth(), 0);
  EXPECT_EQ(Moves(*it, "unpfL"), "FFFFF");
  EXPECT_TRUE(it->AtFirst());
  EXPECT_TRUE(it->AtEnd());
  EXPECT_EQ(PathOf(*it), "R");
  EXPECT_EQ(it->Depth(), 0);
}

TEST_F(MovesTest, RunningOffTheEndStandsOnNoNode) {
  IteratorPtr it = At("A");
  EXPECT_EQ(Moves(*it, "cnn"), "TTF");
  EXPECT_TRUE(it->AtEnd());
  EXPECT_FALSE(it->AtFirst());
  EXPECT_FALSE(it->HasChildren());
  EXPECT_EQ(it->Depth(), 2);
  EXPECT_EQ(NameOf(*it), "");
  EXPECT_EQ(PathOf(*it), "");
  EXPECT_EQ(KeyOf(*it), "");
  EXPECT_FALSE(it->MoveToFirstChild());
  EXPECT_FALSE(it->MoveTo("x"));
  EXPECT_TRUE(it->MoveTo(""));  // an empty path tests the position itself
  EXPECT_TRUE(it->MoveToParent());
  EXPECT_EQ(PathOf(*it), "R.A(2)");
}

TEST_F(MovesTest, AtFirstAndAtEndFollowTheTopCursor) {
  IteratorPtr it = At("A.x");
  EXPECT_TRUE(it->AtFirst());
  EXPECT_FALSE(it->AtEnd());
  EXPECT_TRUE(it->MoveToNext());
  EXPECT_FALSE(it->AtFirst());
  EXPECT_FALSE(it->AtEnd());
}

TEST_F(MovesTest, HasChildren) {
  EXPECT_TRUE(Fresh()->HasChildren());
  EXPECT_TRUE(At("A")->HasChildren());
  EXPECT_FALSE(At("C")->HasChildren());
}

// B's children: a leaf, then links back to B itself (its parent's view: the entry's parent), to
// its parent A (the entry's grandparent) and to the top node R; R also links to itself.
constexpr const char* kCycleModel = R"(<Model name="R" id="r">
  <Node name="A" id="a">
    <Node name="B" id="b">
      <Node name="C" id="c"/>
      <Link target="A.B"/>
      <Link target="A"/>
      <Link target=""/>
    </Node>
  </Node>
  <Link target=""/>
</Model>)";

class RevisitTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kCycleModel);
  }
};

TEST_F(RevisitTest, DescentStopsAtTheRepeatedNode) {
  struct Case {
    const char* label;
    const char* start;  // the node the iterator is made on
    const char* path;   // from there to the node holding the link
    int link;           // the link's index among that node's children
    const char* repeated;
  };
  const Case cases[] = {
      {"link to the parent", "", "A.B", 1, "B"},
      {"link to the grandparent", "", "A.B", 2, "A"},
      {"link to the top node", "", "A.B", 3, "R"},
      {"link to the top node, one level down", "", "", 1, "R"},
      {"link to the top node of an iterator made below the root", "A", "B", 2, "A"},
  };
  for (const Case& c : cases) {
    for (bool allowCycles : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (allowCycles ? ", cycles allowed" : ""));
      IteratorPtr it(CreateBaseFIIterator(Host().Find(c.start), allowCycles));
      ASSERT_TRUE(it->MoveTo(c.path));
      ASSERT_TRUE(it->MoveToChild(c.link));
      ASSERT_EQ(NameOf(*it), c.repeated);
      const int depth = it->Depth();
      if (!allowCycles) {
        // Nothing below the repeated node is entered, by any descent.
        EXPECT_FALSE(it->HasChildren());
        EXPECT_EQ(Moves(*it, "cl0"), "FFF");
        EXPECT_FALSE(it->MoveTo("A"));
        EXPECT_FALSE(it->MoveTo("B"));
        EXPECT_EQ(it->Depth(), depth);
        // A sibling before it is no repeat: A, beside R's link to itself, is entered.
        ASSERT_TRUE(it->MoveToFirst());
        if (NameOf(*it) == "A") {
          EXPECT_EQ(Moves(*it, "cu"), "TT");
        }
      } else {
        EXPECT_TRUE(it->HasChildren());
        EXPECT_EQ(Moves(*it, "c"), "T");
        EXPECT_EQ(it->Depth(), depth + 1);
      }
    }
  }
}

TEST_F(RevisitTest, AllowCyclesDescendsWithoutLimit) {
  IteratorPtr it = At("A.B", true);
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(it->MoveToChild(2)) << round;  // back to A
    ASSERT_TRUE(it->MoveToFirstChild()) << round;  // and down to B again
  }
  EXPECT_EQ(it->Depth(), 22);
  EXPECT_TRUE(it->HasChildren());
}

}  // namespace
}  // namespace itertest
