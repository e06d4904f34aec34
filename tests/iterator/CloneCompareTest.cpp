// Cloning (independence, shared outer variables, cursors copied only on write) and the ordering
// of two positions.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class CloneTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

TEST_F(CloneTest, CloneStandsOnTheSamePositionAndMovesOnItsOwn) {
  IteratorPtr it = At("A.x");
  IteratorPtr copy(it->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(PathOf(*copy), "R.A(2).x");
  EXPECT_EQ(copy->Depth(), 2);
  EXPECT_EQ(it->Compare(copy.get()), 0);

  EXPECT_TRUE(copy->MoveToNext());
  EXPECT_EQ(PathOf(*copy), "R.A(2).B");
  EXPECT_EQ(PathOf(*it), "R.A(2).x");
  EXPECT_TRUE(it->MoveToNext());
  EXPECT_FALSE(it->MoveToNext());
  EXPECT_EQ(PathOf(*copy), "R.A(2).B");

  // The clone keeps working after the iterator it came from is gone.
  it.reset();
  EXPECT_TRUE(copy->MoveToPrevious());
  EXPECT_EQ(PathOf(*copy), "R.A(2).x");
  EXPECT_TRUE(copy->MoveToParent());
  EXPECT_TRUE(copy->MoveToNext());
  EXPECT_EQ(PathOf(*copy), "R.A(3, B)");
}

TEST_F(CloneTest, CloneOfNothingIsNothing) { EXPECT_EQ(CloneFIIterator(nullptr), nullptr); }

TEST_F(CloneTest, ExportedCloneAndAnIteratorOnNoNode) {
  IteratorPtr it = Fresh();
  IteratorPtr copy(CloneFIIterator(it.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(PathOf(*copy), "R");

  IteratorPtr none(CreateBaseFIIterator(nullptr, false));
  ASSERT_TRUE(none);
  EXPECT_EQ(PathOf(*none), "");
  EXPECT_FALSE(none->HasChildren());
  EXPECT_FALSE(none->MoveToFirstChild());
  IteratorPtr noneCopy(none->Clone());
  ASSERT_TRUE(noneCopy);
  EXPECT_EQ(noneCopy->Compare(none.get()), 0);
  DeleteFIIterator(nullptr);
}

TEST_F(CloneTest, CurrentLevelVariablesAreCopiedAndThenPrivate) {
  IteratorPtr it = At("A");
  it->SetVariable("c", "1");
  IteratorPtr copy(it->Clone());
  EXPECT_EQ(VariableOf(*copy, "c"), "1");
  copy->SetVariable("c", "2");
  copy->SetVariable("d", "3");
  EXPECT_EQ(VariableOf(*it, "c"), "1");
  EXPECT_EQ(VariableOf(*it, "d"), "<unset>");
  it->SetVariable("e", "4");
  EXPECT_EQ(VariableOf(*copy, "e"), "<unset>");
}

TEST_F(CloneTest, OuterLevelVariablesAreShared) {
  struct Case {
    const char* name;
    bool setBeforeCloning;  // the outer level already had a variable when the clone was made
  };
  const Case cases[] = {{"outer level without variables", false},
                        {"outer level with variables", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IteratorPtr it = Fresh();
    if (c.setBeforeCloning) it->SetVariable("w", "0");
    ASSERT_TRUE(it->MoveTo("A.x"));
    IteratorPtr copy(it->Clone());

    // Set at an outer level after moving up: the clone, still below, sees it.
    ASSERT_TRUE(it->MoveToParent());
    it->SetVariable("a", "at A");
    ASSERT_TRUE(it->MoveToParent());
    it->SetVariable("r", "at R");
    EXPECT_EQ(VariableOf(*copy, "a"), "at A");
    EXPECT_EQ(VariableOf(*copy, "r"), "at R");

    // And the other way round.
    ASSERT_TRUE(copy->MoveToParent());
    copy->SetVariable("a", "from the clone");
    ASSERT_TRUE(it->MoveToFirstChild());
    EXPECT_EQ(VariableOf(*it, "a"), "<unset>");  // a new level: A's variables were left behind
    ASSERT_TRUE(it->MoveToParent());
    EXPECT_EQ(VariableOf(*it, "r"), "at R");
    ASSERT_TRUE(copy->MoveToParent());
    EXPECT_EQ(VariableOf(*copy, "r"), "at R");
  }
}

TEST_F(CloneTest, ClonesShareTheOuterTableUntilTheLevelIsLeft) {
  IteratorPtr it = At("A");
  IteratorPtr copy(it->Clone());
  ASSERT_TRUE(it->MoveToParent());
  ASSERT_TRUE(copy->MoveToParent());
  it->SetVariable("v", "shared");
  EXPECT_EQ(VariableOf(*copy, "v"), "shared");
}

TEST_F(CloneTest, CursorsAreCopiedOnlyWhenASharedOneMoves) {
  IteratorPtr it = At("A.x");
  const long before = FIHost::Model::LiveObjects();
  int* seeks = FI::EntryCursor::S_refcount_on_seek;
  const int sharedSeeks = seeks[3];
  const int privateSeeks = seeks[2];

  // Moving an iterator nobody shares copies nothing.
  EXPECT_TRUE(it->MoveToNext());
  EXPECT_TRUE(it->MoveToPrevious());
  EXPECT_EQ(FIHost::Model::LiveObjects(), before);
  EXPECT_EQ(seeks[3], sharedSeeks);
  EXPECT_EQ(seeks[2], privateSeeks + 2);

  // Cloning copies no cursor either.
  IteratorPtr copy(it->Clone());
  EXPECT_EQ(FIHost::Model::LiveObjects(), before);

  // The first move of a shared cursor copies it (one new host object), and only once.
  EXPECT_TRUE(copy->MoveToNext());
  EXPECT_EQ(FIHost::Model::LiveObjects(), before + 1);
  EXPECT_EQ(seeks[3], sharedSeeks + 1);
  EXPECT_TRUE(copy->MoveToPrevious());
  EXPECT_TRUE(it->MoveToNext());
  EXPECT_EQ(FIHost::Model::LiveObjects(), before + 1);
  EXPECT_EQ(PathOf(*it), "R.A(2).B");
  EXPECT_EQ(PathOf(*copy), "R.A(2).x");
}

TEST_F(CloneTest, ConditionsLeaveNoHostObjectsBehind) {
  IteratorPtr it = Fresh();
  const long before = FIHost::Model::LiveObjects();
  EXPECT_TRUE(it->MoveTo("A[y=9].B"));
  EXPECT_TRUE(it->MoveToParent());
  EXPECT_TRUE(it->MoveToParent());
  EXPECT_EQ(FIHost::Model::LiveObjects(), before);
}

class CompareTest : public CloneTest {};

TEST_F(CompareTest, PositionsOrder) {
  // The model's nodes were made in document order, which is the order the host compares by.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"", "", 0},
      {"A", "A", 0},
      {"", "A", -1},        // a parent before the positions below it
      {"A", "", 1},
      {"A", "A.x", -1},
      {"A.x", "A", 1},
      {"A", "A#1", -1},     // siblings in the host's order
      {"A#1", "A", 1},
      {"A.x", "A#1.y", -1}, // the outermost difference decides
      {"A#1.B", "A.x", 1},
      {"A.x", "A.B", -1},
      {"A", "C", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    IteratorPtr a = At(c.a);
    IteratorPtr b = At(c.b);
    EXPECT_EQ(a->Compare(b.get()), c.expected);
    EXPECT_EQ(a->IsLess(b.get()), c.expected < 0);
    EXPECT_EQ(a->IsGreater(b.get()), c.expected > 0);
    EXPECT_EQ(a->IsEqual(b.get()), c.expected == 0);
    EXPECT_EQ(a->IsNotEqual(b.get()), c.expected != 0);
  }
}

TEST_F(CompareTest, NoNodeSortsBeforeAnyNodeAtItsLevel) {
  IteratorPtr past = At("A.x");
  ASSERT_TRUE(past->MoveToNext());
  ASSERT_FALSE(past->MoveToNext());
  IteratorPtr on = At("A.x");
  EXPECT_EQ(past->Compare(on.get()), -1);
  EXPECT_EQ(on->Compare(past.get()), 1);
  IteratorPtr alsoPast(past->Clone());
  EXPECT_EQ(past->Compare(alsoPast.get()), 0);

  IteratorPtr none(CreateBaseFIIterator(nullptr, false));
  IteratorPtr root = Fresh();
  EXPECT_EQ(none->Compare(root.get()), -1);
  EXPECT_EQ(root->Compare(none.get()), 1);
}

TEST_F(CompareTest, NullOtherIsOfAnotherKind) {
  IteratorPtr it = Fresh();
  EXPECT_EQ(it->Compare(nullptr), -2);
  EXPECT_TRUE(it->IsLess(nullptr));
  EXPECT_TRUE(it->GetTypeInfo() == At("A")->GetTypeInfo());
}

}  // namespace
}  // namespace itertest
