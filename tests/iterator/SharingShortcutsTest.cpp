// Cheap moves keep the sharing rules: a cursor known to be private is still copied once a clone
// shares it, the share statistics count every move as the probe would, and the revisit check
// still fires deep down, after sibling moves and in clones.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class SharingTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

// Seek statistics: how many moves found their cursor held once (2) or shared (3).
struct Seeks {
  int sole = FI::EntryCursor::S_refcount_on_seek[2];
  int shared = FI::EntryCursor::S_refcount_on_seek[3];
  int SoleSince() const { return FI::EntryCursor::S_refcount_on_seek[2] - sole; }
  int SharedSince() const { return FI::EntryCursor::S_refcount_on_seek[3] - shared; }
};

TEST_F(SharingTest, EveryMoveOfAPrivateCursorIsCounted) {
  IteratorPtr it = At("A.x");
  const Seeks seeks;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(it->MoveToNext());
    ASSERT_TRUE(it->MoveToPrevious());
  }
  EXPECT_FALSE(it->MoveToPrevious());  // on the first child: no seek
  EXPECT_EQ(seeks.SoleSince(), 6);
  EXPECT_EQ(seeks.SharedSince(), 0);
  // MoveToLast moves a second holder (so that a failure changes nothing): shared once, and the
  // copy it keeps is then held alone.
  EXPECT_TRUE(it->MoveToLast());
  EXPECT_TRUE(it->MoveToFirst());
  EXPECT_TRUE(it->MoveToNext());
  EXPECT_EQ(seeks.SoleSince(), 8);
  EXPECT_EQ(seeks.SharedSince(), 1);
  EXPECT_EQ(NameOf(*it), "B");
}

TEST_F(SharingTest, ACursorMovedAloneIsCopiedOnceACloneSharesIt) {
  IteratorPtr it = At("A.x");
  ASSERT_TRUE(it->MoveToNext());  // the frame now knows it holds its cursor alone
  const long before = FIHost::Model::LiveObjects();
  {
    const Seeks seeks;
    IteratorPtr copy(it->Clone());
    // The original's move must copy the shared cursor and leave the clone where it stands.
    ASSERT_TRUE(it->MoveToPrevious());
    EXPECT_EQ(seeks.SharedSince(), 1);
    EXPECT_EQ(FIHost::Model::LiveObjects(), before + 1);
    // The clone is now the old cursor's only holder: its move copies nothing.
    ASSERT_TRUE(copy->MoveToPrevious());
    ASSERT_TRUE(copy->MoveToNext());
    ASSERT_TRUE(it->MoveToNext());
    EXPECT_EQ(seeks.SharedSince(), 1);
    EXPECT_EQ(seeks.SoleSince(), 3);
    EXPECT_EQ(FIHost::Model::LiveObjects(), before + 1);
    ASSERT_TRUE(it->MoveToPrevious());
    EXPECT_EQ(NameOf(*it), "x");
    EXPECT_EQ(NameOf(*copy), "B");
  }
  // A clone of a clone shares the frames of both levels; moving it moves neither.
  IteratorPtr copy(it->Clone());
  IteratorPtr second(copy->Clone());
  ASSERT_TRUE(second->MoveToNext());
  ASSERT_TRUE(second->MoveToParent());
  ASSERT_TRUE(second->MoveToNext());
  EXPECT_EQ(PathOf(*second), "R.A(3, B)");
  EXPECT_EQ(PathOf(*copy), "R.A(2).x");
  EXPECT_EQ(PathOf(*it), "R.A(2).x");
  ASSERT_TRUE(it->MoveToParent());
  ASSERT_TRUE(it->MoveToLast());
  EXPECT_EQ(PathOf(*copy), "R.A(2).x");
  ASSERT_TRUE(copy->MoveToNext());
  ASSERT_TRUE(copy->MoveToParent());
  EXPECT_EQ(PathOf(*copy), "R.A(2)");
}

// A chain deeper than the revisit check compares directly, whose last node links back to the
// second one: N1..N9, where N9 holds a link to N2 and W (with a child V), and N2 holds N3.
constexpr const char* kDeepCycleModel = R"(<Model name="R">
  <Node name="N1"><Node name="N2">
    <Node name="N3"><Node name="N4"><Node name="N5"><Node name="N6"><Node name="N7">
      <Node name="N8"><Node name="N9"><Link target="N1.N2"/><Node name="W"><Node name="V"/></Node>
      </Node></Node>
    </Node></Node></Node></Node></Node>
  </Node></Node>
</Model>)";

class DeepRevisitTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kDeepCycleModel);
  }
  static constexpr const char* kToN9 = "N1.N2.N3.N4.N5.N6.N7.N8.N9";
};

TEST_F(DeepRevisitTest, RepeatedEntryIsFoundDeepDownAfterSiblingMoves) {
  IteratorPtr it = At(kToN9);
  ASSERT_EQ(it->Depth(), 9);
  ASSERT_TRUE(it->MoveToFirstChild());  // through the link: N2, already on the way down
  EXPECT_EQ(NameOf(*it), "N2");
  EXPECT_EQ(it->Depth(), 10);
  EXPECT_FALSE(it->HasChildren());
  EXPECT_FALSE(it->MoveToFirstChild());
  // Across to W: no node on the way down, so its child can be entered.
  ASSERT_TRUE(it->MoveToNext());
  EXPECT_TRUE(it->HasChildren());
  ASSERT_TRUE(it->MoveToFirstChild());
  EXPECT_EQ(NameOf(*it), "V");
  ASSERT_TRUE(it->MoveToParent());
  // Back to N2: the repeat is seen again, in the iterator and in a clone made there.
  ASSERT_TRUE(it->MoveToPrevious());
  EXPECT_FALSE(it->MoveToFirstChild());
  IteratorPtr copy(it->Clone());
  EXPECT_FALSE(copy->HasChildren());
  EXPECT_FALSE(copy->MoveToLastChild());
  // Up to N9 and down again by paths: the walk through the repeat fails and leaves the clone
  // where it was; the one through W succeeds.
  ASSERT_TRUE(copy->MoveToParent());
  EXPECT_FALSE(copy->MoveTo("N2.N3"));
  EXPECT_EQ(copy->Depth(), 9);
  EXPECT_EQ(NameOf(*copy), "N9");
  EXPECT_TRUE(copy->MoveTo("W.V"));
  EXPECT_EQ(copy->Depth(), 11);
}

TEST_F(DeepRevisitTest, AllowCyclesGoesRoundTheLink) {
  IteratorPtr it = At(kToN9, true);
  ASSERT_TRUE(it->MoveTo("N2.N3.N4.N5.N6.N7.N8.N9.N2.N3"));
  EXPECT_EQ(it->Depth(), 19);
  EXPECT_TRUE(it->HasChildren());
}

}  // namespace
}  // namespace itertest
