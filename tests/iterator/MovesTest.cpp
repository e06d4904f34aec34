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

// A node with a link back to itself: A's children are B and a link to A.
constexpr const char* kCycleModel = R"(<Model name="R">
  <Node name="A">
    <Node name="B"/>
    <Link target="A"/>
  </Node>
</Model>)";

class RevisitTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kCycleModel);
  }
};

TEST_F(RevisitTest, DescentBelowARepeatedEntryFails) {
  IteratorPtr it = At("A");
  // The link is reached once from A and once more from A through the link: that second entry
  // repeats a position already on the way down, so nothing below it is entered.
  EXPECT_EQ(Moves(*it, "ll"), "TT");
  EXPECT_EQ(it->Depth(), 3);
  EXPECT_FALSE(it->HasChildren());
  EXPECT_EQ(Moves(*it, "lc"), "FF");
  EXPECT_EQ(it->Depth(), 3);
  // Moving across to B changes the top cursor: B is no repeat (it has no children either).
  EXPECT_EQ(Moves(*it, "f"), "T");
  EXPECT_EQ(NameOf(*it), "B");
  EXPECT_EQ(Moves(*it, "nl"), "TF");
}

TEST_F(RevisitTest, AllowCyclesDescendsWithoutLimit) {
  IteratorPtr it = At("A", true);
  EXPECT_EQ(Moves(*it, "llllllllll"), "TTTTTTTTTT");
  EXPECT_EQ(it->Depth(), 11);
  EXPECT_TRUE(it->HasChildren());
}

}  // namespace
}  // namespace itertest
