// The collection iterator against the in-memory host: moves over the selection list, requests
// with the collection as display, the messages on no element, and iterators made from elements.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

// The leaves carry values 1 to 4, which the request tests read back through the elements.
constexpr const char* kModel = R"(<Model name="R">
  <Node name="A">
    <Node name="A1" value="1"/>
    <Node name="A2" value="2"/>
  </Node>
  <Node name="B">
    <Node name="B1" value="3">
      <Node name="C1" value="4"/>
    </Node>
  </Node>
</Model>)";

// Every test starts with kModel loaded.
class IteratorTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    Load(kModel);
  }
};

TEST_F(IteratorTest, MovesOverTheSelectionList) {
  // The list order (A2, C1, A1) differs from tree order, and iteration follows the list.
  CollectionPtr c = Of({"A.A2", "B.B1.C1", "A.A1"});
  CollectionIteratorPtr at(c->CreateIterator());
  EXPECT_TRUE(at->IsValid());
  EXPECT_TRUE(at->AtFirst());
  EXPECT_EQ(PathAt(*at), "R.A.A2");
  EXPECT_TRUE(at->Next());
  EXPECT_FALSE(at->AtFirst());
  EXPECT_TRUE(at->Next());
  EXPECT_EQ(PathAt(*at), "R.A.A1");
  EXPECT_FALSE(at->Next());
  EXPECT_TRUE(at->AtEnd());
  // Next past the last element returns false and leaves the iterator at the end; Previous from
  // there moves to the last element.
  EXPECT_FALSE(at->Next()) << "stays at the end";
  EXPECT_TRUE(at->Previous()) << "from the end to the last element";
  EXPECT_EQ(PathAt(*at), "R.A.A1");
  EXPECT_TRUE(at->Previous());
  EXPECT_TRUE(at->Previous());
  // Previous on the first element returns false and leaves the iterator at the end, not on the
  // first.
  EXPECT_FALSE(at->Previous()) << "before the first there is nothing";
  EXPECT_TRUE(at->AtEnd());
  EXPECT_TRUE(at->Last());
  EXPECT_EQ(PathAt(*at), "R.A.A1");
  EXPECT_TRUE(at->First());
  EXPECT_EQ(PathAt(*at), "R.A.A2");
}

TEST_F(IteratorTest, RequestsOnNoElementAnswerTheirMessage) {
  CollectionPtr c = Of({"A.A1"});
  // After A1 is removed and the collection refreshed, the element keeps its place but has no node.
  ASSERT_TRUE(Model().Remove(Model().Find("A.A1")));
  c->Refresh();  // the element stays, without node
  const FIAttribute a("value");
  const FIAttribute b(1);
  const FIAttribute x(2);
  struct Case {
    const char* name;
    std::function<FIAttribute&(FICollectionIterator&, FIAttribute&)> request;
    const char* message;
  };
  // Each request writes its message into the given result and returns that same object. Request A
  // uses a longer message than the others.
  const Case cases[] = {
      {"A", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestA(a, b, x, r); }, "No element exists under this node"},
      {"B", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestB(a, r); }, "No element under this node"},
      {"C", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestC(a, r); }, "No element under this node"},
      {"D", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestD(a, b, r); }, "No element under this node"},
      {"E", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestE(a, b, x, r); }, "No element under this node"},
      {"F", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestF(a, b, r); }, "No element under this node"},
      {"G", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestG(a, b, x, r); }, "No element under this node"},
      {"H", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestH(a, b, r); }, "No element under this node"},
      {"I", [&](FICollectionIterator& i, FIAttribute& r) -> FIAttribute& {
         return i.NodeRequestI(a, b, r); }, "No element under this node"},
  };
  CollectionIteratorPtr onGone(c->CreateIterator());
  // Two iterators are tested: one on the nodeless element and one past the end of the list. Both
  // must give the same messages, a null attribute, no entry and no iterator.
  CollectionIteratorPtr atEnd(c->CreateIterator());
  atEnd->Next();
  ASSERT_TRUE(onGone->IsValid());
  ASSERT_TRUE(atEnd->AtEnd());
  for (FICollectionIterator* at : {onGone.get(), atEnd.get()}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      FIAttribute result("earlier");
      FIAttribute& answer = k.request(*at, result);
      EXPECT_EQ(&answer, &result);
      EXPECT_STREQ(result.c_str(), k.message);
    }
    FIAttribute value("earlier");
    EXPECT_TRUE(at->GetAttribute(a, value).IsNull());
    EXPECT_FALSE(at->GetEntry());
    EXPECT_EQ(at->CreateIterator(), nullptr);
  }
}

TEST_F(IteratorTest, RequestsReachTheElementsNode) {
  CollectionPtr c = Of({"B.B1"});
  CollectionIteratorPtr at(c->CreateIterator());
  FIAttribute result;
  EXPECT_STREQ(at->GetAttribute(FIAttribute("value"), result).c_str(), "3");
  // A sets uom to kg on B1 and answers null; B then reads kg back. C counts children named C1, G
  // falls back to its default, and H joins the path with "/".
  EXPECT_TRUE(at->NodeRequestA(FIAttribute("uom"), FIAttribute("kg"), FIAttribute(), result)
                  .IsNull());
  EXPECT_STREQ(at->NodeRequestB(FIAttribute("uom"), result).c_str(), "kg");
  EXPECT_EQ(at->NodeRequestC(FIAttribute("C1"), result).ival(), 1);
  EXPECT_STREQ(at->NodeRequestG(FIAttribute("none"), FIAttribute("dflt"), FIAttribute(), result)
                   .c_str(),
               "dflt");
  EXPECT_STREQ(at->NodeRequestH(FIAttribute("/"), FIAttribute(), result).c_str(), "B/B1");
  EXPECT_STREQ(at->NodeRequestI(FIAttribute(1), FIAttribute("x"), result).c_str(), "1:1|3:x");
  // E with uom, kg and t answers 1, after which uom reads t.
  EXPECT_EQ(at->NodeRequestE(FIAttribute("uom"), FIAttribute("kg"), FIAttribute("t"), result)
                .ival(),
            1);
  EXPECT_STREQ(at->GetAttribute(FIAttribute("uom"), result).c_str(), "t");
  FI::ObjectPtr<FI::EntryRecord> record = at->GetEntry();
  EXPECT_TRUE(record);
}

TEST_F(IteratorTest, TheDisplayIsTheCollections) {
  CollectionPtr c = Of({"A.A1", "A.A2"});
  CollectionIteratorPtr first(c->CreateIterator());
  CollectionIteratorPtr second(c->CreateIterator());
  second->Next();
  FIAttribute result;
  // Table A through D, table B through F: each answers the value it replaces.
  EXPECT_EQ(first->NodeRequestD(FIAttribute(5), FIAttribute(70), result).ival(), 0);
  EXPECT_EQ(second->NodeRequestD(FIAttribute(5), FIAttribute(71), result).ival(), 70)
      << "the table belongs to the collection, not to the node or the iterator";
  EXPECT_EQ(first->NodeRequestF(FIAttribute(5), FIAttribute(8), result).ival(), 0);
  EXPECT_EQ(first->NodeRequestF(FIAttribute(-5), FIAttribute(9), result).ival(), 0);
  EXPECT_EQ(second->NodeRequestF(FIAttribute(5), FIAttribute(0), result).ival(), 8);
  CollectionPtr other = Of({"A.A1"});
  CollectionIteratorPtr elsewhere(other->CreateIterator());
  EXPECT_EQ(elsewhere->NodeRequestD(FIAttribute(5), FIAttribute(1), result).ival(), 0);
  // After each request the node holds no display any more.
  EXPECT_STREQ(Model().Find("A.A1")->NodeRequestD(FIAttribute(5), FIAttribute(1), result).c_str(),
               "No display is bound to the node");
}

TEST_F(IteratorTest, CreateIteratorDescendsThroughTheAncestors) {
  CollectionPtr c = Of({"B.B1.C1", "A"});
  CollectionIteratorPtr at(c->CreateIterator());
  // The iterator made from C1's element sits on C1 at depth 3, with its ancestors above it.
  IteratorPtr it(at->CreateIterator());
  ASSERT_TRUE(it);
  EXPECT_EQ(it->Depth(), 3);
  EXPECT_EQ(PathOf(*it), "R.B.B1.C1");
  EXPECT_TRUE(it->MoveToParent());
  EXPECT_EQ(PathOf(*it), "R.B.B1");
  at->Next();
  IteratorPtr shallow(at->CreateIterator());
  EXPECT_EQ(shallow->Depth(), 1);
  // The position made from an element is the element's position in the collection.
  EXPECT_EQ(c->IndexOf(shallow.get()), 1);
}

// The model changed and nobody told the collection: an element's node is no longer where its
// ancestors lead. No iterator is made for it, rather than one on an ancestor, which would be
// taken for the element (here: removing it would take the selected parent out instead).
TEST_F(IteratorTest, CreateIteratorGivesNothingWhenTheElementIsNotBelowItsAncestors) {
  CollectionPtr c = Of({"B.B1", "B.B1.C1", "A.A1"});
  // C1 is removed without refreshing the collection, so the second element still names a node that
  // no longer exists.
  ASSERT_TRUE(Model().Remove(Model().Find("B.B1.C1")));
  CollectionIteratorPtr at(c->CreateIterator());
  ASSERT_TRUE(at->Next());
  IteratorPtr it(at->CreateIterator());
  EXPECT_EQ(it, nullptr) << PathOf(*it);
  // Remove with the null iterator returns false, and B1, the selected parent, stays selected.
  EXPECT_FALSE(c->Remove(it.get()));
  EXPECT_EQ(Selection(*c), "R.B.B1 <none> R.A.A1");
  // The other elements are reached as before.
  ASSERT_TRUE(at->Next());
  IteratorPtr a1(at->CreateIterator());
  ASSERT_TRUE(a1);
  EXPECT_EQ(PathOf(*a1), "R.A.A1");
}

TEST_F(IteratorTest, CreateIteratorLooksNodesUpAgainWhenStale) {
  CollectionPtr c = Of({"B.B1.C1"});
  CollectionIteratorPtr at(c->CreateIterator());
  // After B1 is renamed and the collection invalidated, C1 cannot be reached through the old name.
  ASSERT_TRUE(Model().Rename(Model().Find("B.B1"), "Z"));
  c->Invalidate();
  EXPECT_EQ(at->CreateIterator(), nullptr) << "B1 is not found by its old name";
  ASSERT_TRUE(Model().Rename(Model().Find("B.Z"), "B1"));
  // After the name is restored and the collection invalidated again, the nodes are looked up
  // afresh and C1 is found.
  c->Invalidate();
  IteratorPtr it(at->CreateIterator());
  ASSERT_TRUE(it);
  EXPECT_EQ(PathOf(*it), "R.B.B1.C1");
}

}  // namespace
}  // namespace colltest
