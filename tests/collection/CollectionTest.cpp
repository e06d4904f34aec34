// Collections against the in-memory host: selection by Insert, finding and removing positions
// with pruning, merging collections, bulk reads and writes, notifications and the root iterator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

// The tree the tests select from: under root R, A holds A1 (value 1) and A2 (value 2), and B holds
// B1 (value 3) with child C1 (value 4) and B2 (value 5). Paths given to At and Of are dot-joined
// names below R, and the empty path is R itself.
constexpr const char* kModel = R"(<Model name="R">
  <Node name="A">
    <Node name="A1" value="1"/>
    <Node name="A2" value="2"/>
  </Node>
  <Node name="B">
    <Node name="B1" value="3">
      <Node name="C1" value="4"/>
    </Node>
    <Node name="B2" value="5"/>
  </Node>
</Model>)";

class CollectionOpsTest : public CollectionTest {
 protected:
  // Loading here, after the base fixture's own set-up, gives every test the same fresh model
  // before it resolves any path.
  void SetUp() override {
    CollectionTest::SetUp();
    Load(kModel);
  }
};

// An empty collection answers every lookup with -1 or false and has no root. Its iterator counts
// as both at the first place and at the end, and every move fails.
TEST_F(CollectionOpsTest, NewCollectionIsEmpty) {
  CollectionPtr c = Empty();
  ASSERT_TRUE(c);
  IteratorPtr a1 = At("A.A1");
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(c->IndexOf(a1.get()), -1);
  EXPECT_FALSE(c->Remove(a1.get()));
  EXPECT_FALSE(c->RemoveAt(0));
  EXPECT_EQ(c->CreateRootIterator(), nullptr);
  // Checks only that two calls give the same answer.
  EXPECT_EQ(c->GetTypeInfo(), c->GetTypeInfo());

  CollectionIteratorPtr at(c->CreateIterator());
  EXPECT_FALSE(at->IsValid());
  EXPECT_TRUE(at->AtEnd());
  EXPECT_TRUE(at->AtFirst());
  EXPECT_FALSE(at->First());
  EXPECT_FALSE(at->Last());
  EXPECT_FALSE(at->Next());
  EXPECT_FALSE(at->Previous());
}

// Counts references by hand on a raw collection instead of through a holder.
TEST_F(CollectionOpsTest, ReferenceCountingDestroysAtZero) {
  FICollection* c = CreateFICollection();
  {
    CollectionPtr filled = Of({"A.A1"});
    CollectionIteratorPtr at(c->CreateIterator());
    // Gives the collection an element, so its destruction must also release a node of the model
    // for the fixture's leak check to pass.
    EXPECT_TRUE(at->InsertCollection(filled.get(), 1));
  }
  // The holders from the block are gone, so only the reference from creation is left, and AddRef
  // reports 2.
  EXPECT_EQ(c->AddRef(), 2);
  FICollectionIterator* at = c->CreateIterator();  // holds a third reference
  // The new iterator raised the count to 3, so two releases leave 1, which is the iterator's.
  EXPECT_EQ(c->Release(), 2);
  EXPECT_EQ(c->Release(), 1);
  EXPECT_TRUE(at->IsValid());  // the iterator keeps the collection alive
  at->Delete();                // drops the last reference: the elements release their nodes
}

// Reserved returns the very object passed third and leaves its text as it was.
TEST_F(CollectionOpsTest, ReservedAnswersItsThirdArgument) {
  CollectionPtr c = Empty();
  FIAttribute third("kept");
  FIAttribute& answer = c->Reserved(FIAttribute(1), FIAttribute("x"), third);
  EXPECT_EQ(&answer, &third);
  EXPECT_STREQ(answer.c_str(), "kept");
}

// A step of building a selection: insert a path with `where`, after moving the collection
// iterator to the first element when `first` is set (it stays at the end otherwise).
struct InsertStep {
  const char* path;
  // 1 places the new element before the iterator's element and 0 after it. At the end, "before"
  // appends and "after" puts the element first, as the cases show.
  int where;
  bool first;
};

// Each case builds a selection in a fresh empty collection and checks list order and count. A path
// already selected, or already in the tree as an ancestor of a selected node, adds nothing, while
// Insert still reports true.
TEST_F(CollectionOpsTest, InsertPlacesPositionsAndAddsEachOnce) {
  struct Case {
    const char* name;
    std::vector<InsertStep> steps;
    const char* selection;
  };
  // C1 first puts B1 in the tree as its ancestor, so inserting B1 afterwards adds nothing; the
  // other order selects both. The root behaves the same way: inserted first it is selected,
  // inserted after A it is already there.
  const Case cases[] = {
      {"append at the end", {{"A.A1", 1, false}, {"B.B1", 1, false}}, "R.A.A1 R.B.B1"},
      {"prepend at the end", {{"A.A1", 0, false}, {"B.B1", 0, false}}, "R.B.B1 R.A.A1"},
      {"before the current", {{"A.A1", 1, false}, {"B.B1", 1, false}, {"B.B2", 1, true}},
       "R.B.B2 R.A.A1 R.B.B1"},
      {"after the current", {{"A.A1", 1, false}, {"B.B1", 1, false}, {"B.B2", 0, true}},
       "R.A.A1 R.B.B2 R.B.B1"},
      {"same position twice", {{"A.A1", 1, false}, {"A.A1", 1, false}}, "R.A.A1"},
      {"position present as an ancestor", {{"B.B1.C1", 1, false}, {"B.B1", 1, false}},
       "R.B.B1.C1"},
      {"ancestor first, then below it", {{"B.B1", 1, false}, {"B.B1.C1", 1, false}},
       "R.B.B1 R.B.B1.C1"},
      {"root first selects the root", {{"", 1, false}, {"A", 1, false}}, "R R.A"},
      {"root later adds nothing", {{"A", 1, false}, {"", 1, false}}, "R.A"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CollectionPtr c = Empty();
    CollectionIteratorPtr at(c->CreateIterator());
    for (const InsertStep& step : k.steps) {
      // In "before the current" this puts the iterator on A1, so B2 goes in front of A1; with
      // where 0 it goes right after A1.
      if (step.first) at->First();
      IteratorPtr it = At(step.path);
      EXPECT_TRUE(at->Insert(it.get(), step.where));
    }
    EXPECT_EQ(Selection(*c), k.selection);
    const std::string expected = k.selection;
    // The count is the number of blank-separated paths: "R.B.B2 R.A.A1 R.B.B1" has two blanks, so
    // three elements.
    const int words = static_cast<int>(std::count(expected.begin(), expected.end(), ' ')) + 1;
    EXPECT_EQ(c->GetCount(), words);
  }
}

TEST_F(CollectionOpsTest, InsertRefusesWhatIsNotAPosition) {
  CollectionPtr c = Empty();
  CollectionIteratorPtr at(c->CreateIterator());
  // A null position is refused outright.
  EXPECT_FALSE(at->Insert(nullptr, 1));
  IteratorPtr past = At("A.A2");
  EXPECT_FALSE(past->MoveToNext());  // stands on no node past the last child
  // An iterator on no node is accepted with true, yet it adds nothing and leaves no root behind.
  EXPECT_TRUE(at->Insert(past.get(), 1));
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(c->CreateRootIterator(), nullptr) << "nothing is left of a position not added";
}

// Only selected elements have an index. B1, B and R are in the tree as ancestors of C1 and still
// give -1, like the unselected B2.
TEST_F(CollectionOpsTest, IndexOfCountsOnlySelectedElements) {
  CollectionPtr c = Of({"A.A1", "B.B1.C1", "A.A2"});
  const struct {
    const char* path;
    int index;
  } cases[] = {{"A.A1", 0}, {"B.B1.C1", 1}, {"A.A2", 2}, {"B.B1", -1}, {"B", -1}, {"", -1},
               {"B.B2", -1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    IteratorPtr it = At(k.path);
    EXPECT_EQ(c->IndexOf(it.get()), k.index);
  }
  EXPECT_EQ(c->IndexOf(nullptr), -1);
}

TEST_F(CollectionOpsTest, RemovePrunesWhatNoSelectionNeeds) {
  CollectionPtr c = Of({"A.A1", "B.B1", "B.B1.C1"});
  IteratorPtr c1 = At("B.B1.C1");
  // Removing C1 leaves B1 selected, so B stays. A second removal of the same node fails because it
  // is no longer selected.
  EXPECT_TRUE(c->Remove(c1.get()));
  EXPECT_FALSE(c->Remove(c1.get()));
  EXPECT_EQ(Selection(*c), "R.A.A1 R.B.B1");
  // The backup writes one Pathnode per tree node, nested as the tree is. Selected ones carry loc,
  // their list index, so A1 has 0 and B1 has 1.
  EXPECT_EQ(BackupOf(*c),
            "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n <Pathnode id=\"R\">\n"
            "  <Pathnode id=\"A\">\n   <Pathnode id=\"A1\" loc=\"0\"/>\n  </Pathnode>\n"
            "  <Pathnode id=\"B\">\n   <Pathnode id=\"B1\" loc=\"1\"/>\n  </Pathnode>\n"
            " </Pathnode>\n</CollectionBackup>\n");

  // The last selected element under B goes with B; A1 then holds the whole tree.
  IteratorPtr b1 = At("B.B1");
  EXPECT_TRUE(c->Remove(b1.get()));
  EXPECT_EQ(BackupOf(*c),
            "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n <Pathnode id=\"R\">\n"
            "  <Pathnode id=\"A\">\n   <Pathnode id=\"A1\" loc=\"0\"/>\n  </Pathnode>\n"
            " </Pathnode>\n</CollectionBackup>\n");
  // A1 is now the only element, at index 0, and removing it empties the tree.
  EXPECT_TRUE(c->RemoveAt(0));
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(c->CreateRootIterator(), nullptr) << "the root goes with the last selection";
}

TEST_F(CollectionOpsTest, RemovingAnElementWithChildrenKeepsItAsAncestor) {
  CollectionPtr c = Of({"B.B1", "B.B1.C1"});
  IteratorPtr b1 = At("B.B1");
  // B1 and its child C1 are both selected. Removing B1 unselects it but keeps its node as C1's
  // ancestor.
  EXPECT_TRUE(c->Remove(b1.get()));
  EXPECT_EQ(c->IndexOf(b1.get()), -1);
  EXPECT_EQ(Selection(*c), "R.B.B1.C1");
  // The open tag without loc shows B1 still in the tree, unselected, with a child under it.
  EXPECT_NE(BackupOf(*c).find("  <Pathnode id=\"B1\">\n"), std::string::npos);
  // As an ancestor it is in the tree already: adding it again adds nothing.
  CollectionIteratorPtr at(c->CreateIterator());
  // Insert answers true, but the count stays 1.
  EXPECT_TRUE(at->Insert(b1.get(), 1));
  EXPECT_EQ(c->GetCount(), 1);
}

TEST_F(CollectionOpsTest, RemoveAtChecksItsIndex) {
  CollectionPtr c = Of({"A.A1", "A.A2", "B.B2"});
  // Valid indexes run from 0 to count minus one, so -1 and 3 are refused.
  EXPECT_FALSE(c->RemoveAt(-1));
  EXPECT_FALSE(c->RemoveAt(3));
  // Once A2 is gone, B2 sits at index 1 and A1 at 0, so the next removal at 0 takes A1.
  EXPECT_TRUE(c->RemoveAt(1));
  EXPECT_EQ(Selection(*c), "R.A.A1 R.B.B2");
  EXPECT_TRUE(c->RemoveAt(0));
  EXPECT_EQ(Selection(*c), "R.B.B2");
}

TEST_F(CollectionOpsTest, RemovingTheIteratorsElementMovesItToTheEnd) {
  CollectionPtr c = Of({"A.A1", "A.A2"});
  CollectionIteratorPtr at(c->CreateIterator());
  ASSERT_TRUE(at->Last());
  // The iterator stood on the removed element, so it moves to the end, and Previous from there
  // reaches the element that is left.
  EXPECT_TRUE(c->RemoveAt(1));
  EXPECT_TRUE(at->AtEnd());
  EXPECT_TRUE(at->Previous());
  EXPECT_EQ(PathAt(*at), "R.A.A1");
  // Clear also leaves the iterator at the end.
  c->Clear();
  EXPECT_TRUE(at->AtEnd());
  EXPECT_EQ(c->GetCount(), 0);
}

// With only C1 selected, the root iterator still stands on the model's top node at depth 0.
TEST_F(CollectionOpsTest, CreateRootIteratorStandsOnTheRootNode) {
  CollectionPtr c = Of({"B.B1.C1"});
  IteratorPtr root(c->CreateRootIterator());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Depth(), 0);
  EXPECT_EQ(PathOf(*root), "R");
}

TEST_F(CollectionOpsTest, InsertCollectionAddsOnlyWhatIsNotSelected) {
  CollectionPtr target = Of({"A.A1", "B.B1"});
  CollectionPtr source = Of({"B.B2", "A.A1", "B.B1.C1"});
  CollectionIteratorPtr at(target->CreateIterator());
  // Last followed by Next moves the iterator past the last element, so the block goes at the end.
  at->Last();
  at->Next();
  // A1 is already selected in the target and is skipped. B2 and C1 go after the target's last
  // element in source order, C1 under the target's own B1. The source keeps all three.
  EXPECT_TRUE(at->InsertCollection(source.get(), 1));
  EXPECT_EQ(Selection(*target), "R.A.A1 R.B.B1 R.B.B2 R.B.B1.C1");
  EXPECT_EQ(target->GetCount(), 4);
  EXPECT_EQ(Selection(*source), "R.B.B2 R.A.A1 R.B.B1.C1");
  EXPECT_EQ(source->GetCount(), 3);

  // The elements brought in are the target's own: the source can go.
  source.reset();
  IteratorPtr c1 = At("B.B1.C1");
  // C1 sits at index 3 and can be removed from the target alone, so its element belongs to the
  // target.
  EXPECT_EQ(target->IndexOf(c1.get()), 3);
  EXPECT_TRUE(target->Remove(c1.get()));
  EXPECT_EQ(Selection(*target), "R.A.A1 R.B.B1 R.B.B2");
}

TEST_F(CollectionOpsTest, InsertCollectionPlacesTheBlock) {
  struct Case {
    const char* name;
    int where;
    bool first;
    const char* selection;
  };
  // The block keeps the source's order B2 B1 in every case. where 1 puts it before the iterator's
  // place and 0 after it; at the end, 0 puts it in front.
  const Case cases[] = {
      {"at the end, before nothing", 1, false, "R.A.A1 R.A.A2 R.B.B2 R.B.B1"},
      {"at the end, after nothing", 0, false, "R.B.B2 R.B.B1 R.A.A1 R.A.A2"},
      {"before the first", 1, true, "R.B.B2 R.B.B1 R.A.A1 R.A.A2"},
      {"after the first", 0, true, "R.A.A1 R.B.B2 R.B.B1 R.A.A2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CollectionPtr target = Of({"A.A1", "A.A2"});
    CollectionPtr source = Of({"B.B2", "B.B1"});
    CollectionIteratorPtr at(target->CreateIterator());
    // The comma runs both calls. With first set, the iterator stays where creation put it, and the
    // expectations show that place is the first element.
    if (!k.first) at->Last(), at->Next();
    EXPECT_TRUE(at->InsertCollection(source.get(), k.where));
    EXPECT_EQ(Selection(*target), k.selection);
    EXPECT_EQ(Selection(*source), "R.B.B2 R.B.B1");
  }
}

TEST_F(CollectionOpsTest, InsertCollectionSelectsTheRootOnce) {
  CollectionPtr source = Of({""});
  for (bool targetHasRoot : {false, true}) {
    SCOPED_TRACE(targetHasRoot);
    CollectionPtr target = targetHasRoot ? Of({"", "A"}) : Of({"A"});
    CollectionIteratorPtr at(target->CreateIterator());
    at->Last();
    at->Next();
    EXPECT_TRUE(at->InsertCollection(source.get(), 1));
    // Unlike an Insert of the root after A, merging a collection that selects R appends R to a
    // target where R is only an ancestor. A target that already selects R gets nothing.
    EXPECT_EQ(Selection(*target), targetHasRoot ? "R R.A" : "R.A R");
    EXPECT_EQ(Selection(*source), "R");
  }
}

TEST_F(CollectionOpsTest, InsertCollectionIntoEmptyAndFromItself) {
  CollectionPtr source = Of({"B.B1.C1", "A.A2"});
  CollectionPtr target = Empty();
  CollectionIteratorPtr at(target->CreateIterator());
  EXPECT_TRUE(at->InsertCollection(source.get(), 1));
  EXPECT_EQ(Selection(*target), "R.B.B1.C1 R.A.A2");
  // Merging a collection into itself finds every element already selected and adds nothing.
  EXPECT_TRUE(at->InsertCollection(target.get(), 1));
  EXPECT_EQ(Selection(*target), "R.B.B1.C1 R.A.A2");
  // A null source is refused; an empty one succeeds and adds nothing.
  EXPECT_FALSE(at->InsertCollection(nullptr, 1));
  CollectionPtr empty = Empty();
  EXPECT_TRUE(at->InsertCollection(empty.get(), 1));
  EXPECT_EQ(target->GetCount(), 2);
}

// A selected element whose node is gone is still the same element: merging its collection again
// adds nothing more, and once the node is back it is found once.
TEST_F(CollectionOpsTest, InsertCollectionBringsAnElementWhoseNodeIsGoneOnce) {
  CollectionPtr source = Of({"A.A2", "B.B2", "B.B1"});
  ASSERT_TRUE(Model().Remove(Model().Find("A.A2")));
  ASSERT_TRUE(Model().Remove(Model().Find("B.B1")));
  source->Refresh();
  ASSERT_EQ(Selection(*source), "<none> R.B.B2 <none>");
  CollectionPtr target = Of({"A.A1"});
  CollectionIteratorPtr at(target->CreateIterator());
  at->Last();
  at->Next();
  // Both rounds expect the same result. The first adds three elements after A1; the second
  // recognizes all of them, including the two without nodes, and adds none.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(at->InsertCollection(source.get(), 1));
    EXPECT_EQ(Selection(*target), "R.A.A1 <none> R.B.B2 <none>");
    EXPECT_EQ(target->GetCount(), 4);
    EXPECT_EQ(Selection(*source), "<none> R.B.B2 <none>");
  }
  // Putting A2 back under A lets the next Refresh find it for the element merged earlier, exactly
  // once; B1 stays unresolved.
  ASSERT_NE(Model().Insert(Model().Find("A"), R"(<Node name="A2" value="2"/>)", -1), nullptr);
  target->Refresh();
  EXPECT_EQ(Selection(*target), "R.A.A1 R.A.A2 R.B.B2 <none>");
  // The unresolved B1 element has no Pathnode in this backup, while B2 keeps loc 2.
  EXPECT_EQ(BackupOf(*target),
            "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n <Pathnode id=\"R\">\n"
            "  <Pathnode id=\"A\">\n   <Pathnode id=\"A1\" loc=\"0\"/>\n"
            "   <Pathnode id=\"A2\" loc=\"1\"/>\n  </Pathnode>\n  <Pathnode id=\"B\">\n"
            "   <Pathnode id=\"B2\" loc=\"2\"/>\n  </Pathnode>\n </Pathnode>\n"
            "</CollectionBackup>\n");
}

// Two elements of a backup that name the same missing node are one element once merged.
TEST_F(CollectionOpsTest, InsertCollectionJoinsSourceElementsForOneMissingNode) {
  CollectionPtr source = Empty();
  IteratorPtr anchor = At("");
  // The backup names Z, a node the model lacks, twice under A, with A2 between them. Restore,
  // anchored at the root, yields three elements, two of them unresolved.
  ASSERT_EQ(source->Restore(anchor.get(), R"(<CollectionBackup><Pathnode id="R"><Pathnode id="A">
      <Pathnode id="Z" loc="0"/><Pathnode id="A2" loc="1"/><Pathnode id="Z" loc="2"/>
      </Pathnode></Pathnode></CollectionBackup>)"),
            0);
  ASSERT_EQ(Selection(*source), "<none> R.A.A2 <none>");
  for (int where : {0, 1}) {
    SCOPED_TRACE(where);
    CollectionPtr target = Of({"A.A1"});
    CollectionIteratorPtr at(target->CreateIterator());
    // The fresh iterator stands on A1, so where 1 puts the block before it and 0 after it. The two
    // Z elements become one, giving three elements, not four.
    EXPECT_TRUE(at->InsertCollection(source.get(), where));
    EXPECT_EQ(Selection(*target), where == 1 ? "<none> R.A.A2 R.A.A1" : "R.A.A1 <none> R.A.A2");
    EXPECT_EQ(target->GetCount(), 3);
    int walked = 0;
    // Walking back from the last element must pass exactly three, so the joined element left no
    // stray link in the list.
    for (bool on = at->Last(); on; on = at->Previous()) ++walked;
    EXPECT_EQ(walked, 3);
    EXPECT_EQ(Selection(*source), "<none> R.A.A2 <none>");
    EXPECT_EQ(source->GetCount(), 3);
  }
}

TEST_F(CollectionOpsTest, GetValuesReadsInListOrder) {
  CollectionPtr c = Of({"B.B2", "A.A1", "B.B1.C1"});
  std::vector<FIAttribute> out(3, FIAttribute("stale"));
  // Slot i gets the value of the i-th element in list order: B2 gives 5, A1 gives 1 and C1 gives
  // 4. The stale prefill shows that each slot is written.
  c->GetValues(FIAttribute("value"), out.data());
  EXPECT_STREQ(out[0].c_str(), "5");
  EXPECT_STREQ(out[1].c_str(), "1");
  EXPECT_STREQ(out[2].c_str(), "4");
  // An attribute that no node has sets every slot to null.
  c->GetValues(FIAttribute("missing"), out.data());
  for (const FIAttribute& v : out) EXPECT_TRUE(v.IsNull());
  c->GetValues(FIAttribute("value"), nullptr);  // ignored
}

// Counts the data-change notifications a node sends.
struct ChangeCounter {
  int changes = 0;
  // Only FINotifyChanged counts. The client pointer is the counter that was registered with the
  // node.
  static void Handler(void* client, FINotifyType kind) {
    if (kind == FINotifyChanged) ++static_cast<ChangeCounter*>(client)->changes;
  }
};

TEST_F(CollectionOpsTest, SetValuesWritesOnlyWhatDiffers) {
  CollectionPtr c = Of({"A.A1", "A.A2", "B.B2"});
  ChangeCounter a1;
  ChangeCounter a2;
  ASSERT_TRUE(Model().Find("A.A1")->AttachNotify(&a1, FINotifyChanged, &ChangeCounter::Handler));
  ASSERT_TRUE(Model().Find("A.A2")->AttachNotify(&a2, FINotifyChanged, &ChangeCounter::Handler));
  const FIAttribute values[] = {FIAttribute(1), FIAttribute("x"), FIAttribute("5")};
  FIAttribute result("old");
  // A1 holds 1 and is given 1, so it is not written and sends no change. A2 goes from 2 to "x" and
  // sends one. The reference returned is result itself, set to null on success.
  FIAttribute& answer = c->SetValues(FIAttribute("value"), values, FIAttribute(), result);
  EXPECT_EQ(&answer, &result);
  EXPECT_TRUE(result.IsNull());
  EXPECT_EQ(a1.changes, 0) << "an equal value is not written";
  EXPECT_EQ(a2.changes, 1);
  std::vector<FIAttribute> out(3);
  c->GetValues(FIAttribute("value"), out.data());
  EXPECT_STREQ(out[1].c_str(), "x");

  // The host's refusal comes back as the message of the last element that gave one.
  const FIAttribute some[] = {FIAttribute("a"), FIAttribute("b"), FIAttribute("c")};
  // Every element refuses the invalid name, and the message lands in result.
  c->SetValues(FIAttribute("bad name"), some, FIAttribute(), result);
  EXPECT_STREQ(result.c_str(), "Not a valid attribute name: bad name");
  // Detaching before the counters leave scope stops the nodes from keeping pointers to them.
  Model().Find("A.A1")->DettachNotify(&a1, FINotifyChanged);
  Model().Find("A.A2")->DettachNotify(&a2, FINotifyChanged);
}

TEST_F(CollectionOpsTest, BulkAccessPassesOverElementsWhoseNodeIsGone) {
  CollectionPtr c = Of({"A.A1", "A.A2", "B.B2"});
  ASSERT_TRUE(Model().Remove(Model().Find("A.A2")));
  c->Refresh();
  EXPECT_EQ(Selection(*c), "R.A.A1 <none> R.B.B2");
  std::vector<FIAttribute> out(3);
  c->GetValues(FIAttribute("value"), out.data());
  EXPECT_STREQ(out[0].c_str(), "1");
  EXPECT_TRUE(out[1].IsNull());
  EXPECT_STREQ(out[2].c_str(), "5");
  const FIAttribute values[] = {FIAttribute(7), FIAttribute(8), FIAttribute(9)};
  FIAttribute result;
  // The element without a node is passed over. A1 and B2 still receive 7 and 9, and result carries
  // the host's message for the missing node.
  c->SetValues(FIAttribute("value"), values, FIAttribute(), result);
  EXPECT_STREQ(result.c_str(), "No element exists under this node");
  c->GetValues(FIAttribute("value"), out.data());
  EXPECT_STREQ(out[0].c_str(), "7");
  EXPECT_STREQ(out[2].c_str(), "9");
}

// Records which client was told what.
struct Listener {
  std::vector<int> kinds;
  static void Handler(void* client, FINotifyType kind) {
    // Every kind is recorded in arrival order, so a test can check that exactly one change
    // arrived.
    static_cast<Listener*>(client)->kinds.push_back(static_cast<int>(kind));
  }
};

TEST_F(CollectionOpsTest, NotificationsGoToTheFirstAcceptingNodeOfTheFirstChildChain) {
  CollectionPtr c = Of({"B.B1.C1", "A.A2"});  // first-child chain: A, A2 (A sorts before B)
  Listener listener;
  struct Case {
    const char* name;
    unsigned acceptedByA;
    unsigned acceptedByA2;
    bool attached;
    const char* notified;  // the node whose change must reach the listener
  };
  const Case cases[] = {
      {"A accepts", 7u, 7u, true, "A"},
      {"A refuses, A2 accepts", 0u, 7u, true, "A.A2"},
      {"nobody accepts", 0u, 0u, false, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A zero mask makes the node refuse attachment, and the collection then tries the next node
    // down the chain.
    Model().SetAccepted(Model().Find("A"), k.acceptedByA);
    Model().SetAccepted(Model().Find("A.A2"), k.acceptedByA2);
    listener.kinds.clear();
    // Attach answers true only when some node on the chain accepted; when none does, it is false.
    EXPECT_EQ(c->AttachNotify(&listener, FINotifyChanged, &Listener::Handler), k.attached);
    if (k.notified != nullptr) {
      ASSERT_TRUE(Model().SetAttribute(Model().Find(k.notified), "value", FIAttribute(1)));
      EXPECT_EQ(listener.kinds, std::vector<int>{FINotifyChanged});
    }
    // Detach goes to the same node that attach used and gives the same answer.
    EXPECT_EQ(c->DettachNotify(&listener, FINotifyChanged), k.attached);
    listener.kinds.clear();
    // After detaching, a change of A2 must reach nobody, whichever node was attached.
    Model().SetAttribute(Model().Find("A.A2"), "value", FIAttribute(2));
    EXPECT_TRUE(listener.kinds.empty()) << "still registered";
  }
}

TEST_F(CollectionOpsTest, NotificationsNeverAskTheRoot) {
  Listener listener;
  CollectionPtr empty = Empty();
  EXPECT_FALSE(empty->AttachNotify(&listener, FINotifyChanged, &Listener::Handler));
  CollectionPtr rootOnly = Of({""});
  // With only R selected there is no node below it to ask, and R itself is never asked, so attach
  // and detach both fail.
  EXPECT_FALSE(rootOnly->AttachNotify(&listener, FINotifyChanged, &Listener::Handler));
  EXPECT_FALSE(rootOnly->DettachNotify(&listener, FINotifyChanged));
}

TEST_F(CollectionOpsTest, RefreshFindsNodesAgainAfterChanges) {
  Load(R"(<Model name="R"><Node name="P">
      <Node name="n" value="n0"/><Node name="n" value="n1"/>
      <Node name="k" value="k2"><Key value="2"/></Node>
      <Node name="k" value="k3"><Key value="3"/></Node>
    </Node></Model>)");
  // #1 picks the second same-named sibling, so the elements stand on n1, on k3 (the second k,
  // keyed 3) and on n0.
  CollectionPtr c = Of({"P.n#1", "P.k#1", "P.n"});
  auto values = [&] {
    std::vector<FIAttribute> out(3);
    c->GetValues(FIAttribute("value"), out.data());
    std::string text;
    for (const FIAttribute& v : out) text += std::string(v.IsNull() ? "-" : v.c_str()) + " ";
    return text;
  };
  EXPECT_EQ(values(), "n1 k3 n0 ");
  FI::Entry* p = Model().Find("P");
  // A keyed k and an x inserted in front change no n ordinal and not the key of k3, so each
  // element should find its node again.
  ASSERT_NE(Model().Insert(p, R"(<Node name="k" value="k9"><Key value="9"/></Node>)", 0), nullptr);
  ASSERT_NE(Model().Insert(p, R"(<Node name="x" value="x"/>)", 0), nullptr);
  // Invalidate drops the nodes looked up so far, and the next access looks them up anew.
  c->Invalidate();
  CollectionIteratorPtr at(c->CreateIterator());
  EXPECT_TRUE(at->GetEntry()) << "GetEntry looks the nodes up again first";
  EXPECT_EQ(values(), "n1 k3 n0 ");
  // A new same-named sibling in front takes the first place: ordinals count places.
  ASSERT_NE(Model().Insert(p, R"(<Node name="n" value="new"/>)", 0), nullptr);
  c->Refresh();
  // With "new" first, ordinal 1 now names n0 and ordinal 0 names new, while the keyed element
  // still finds k3 by its key.
  EXPECT_EQ(values(), "n0 k3 new ");
}

// Many same-named siblings, some keyed, selected together: after insertions and removals every
// keyless element is the ordinal-th same-named child if that child has no key entries, and every
// keyed element the child with its key values. The expectation is read from the model itself.
TEST_F(CollectionOpsTest, RefreshOfManySameNamedSiblingsFollowsOrdinalsAndKeys) {
  constexpr int kCount = 60;
  // Nine of the 60 n nodes are keyed: i = 3, 10, 17 and so on up to 59. Each n is followed by an
  // "other" sibling, so n number i is child 2i.
  auto keyed = [](int i) { return i % 7 == 3; };
  std::string text = R"(<Model name="R"><Node name="P">)";
  for (int i = 0; i < kCount; ++i) {
    text += "<Node name=\"n\" value=\"v" + std::to_string(i) + "\">";
    if (keyed(i)) text += "<Key value=\"" + std::to_string(i) + "\"/>";
    text += "</Node><Node name=\"other\"/>";
  }
  Load(text + "</Node></Model>");
  IteratorPtr parent = At("P");
  // The collection gets one element per child of P, 120 in all.
  CollectionPtr c(CreateFICollectionFromChildren(parent.get()));
  ASSERT_EQ(c->GetCount(), 2 * kCount);

  FI::Entry* p = Model().Find("P");
  // A keyless n in front shifts every n ordinal up by one, so P.n#k now names v(k-1).
  ASSERT_NE(Model().Insert(p, R"(<Node name="n" value="front"/>)", 0), nullptr);
  auto removeValue = [&](const std::string& path, const char* value) {
    FI::Entry* node = Model().Find(path);
    ASSERT_NE(node, nullptr);
    FIAttribute seen;
    node->GetAttribute(FIAttribute("value"), seen);
    ASSERT_STREQ(seen.c_str(), value);
    ASSERT_TRUE(Model().Remove(node));
  };
  // After that shift P.n#11 is v10, which is keyed; once it is removed, P.n#12 is v12, which is
  // keyless, as the checks assert.
  removeValue("P.n#11", "v10");  // keyed
  removeValue("P.n#12", "v12");  // keyless
  ASSERT_NE(Model().Insert(p, R"(<Node name="n" value="late"><Key value="99"/></Node>)", 30),
            nullptr);
  c->Refresh();

  // The plain rule, from the model as it now is.
  std::vector<std::string> nowValue;
  std::vector<bool> nowKeyed;
  // Reads each current n in ordinal order until Find fails, recording its value and whether it has
  // key entries.
  for (int n = 0;; ++n) {
    FI::Entry* node = Model().Find("P.n#" + std::to_string(n));
    if (node == nullptr) break;
    FIAttribute value;
    node->GetAttribute(FIAttribute("value"), value);
    nowValue.push_back(value.c_str());
    FI::ObjectPtr<FI::EntryTable> table;
    FI::ObjectPtr<FI::EntryCursor> keys;
    // A node counts as keyed when its table and cursor both exist and the cursor has an entry.
    nowKeyed.push_back(node->GetTable(table.Receive()) && table->CreateCursor(keys.Receive(), 1) &&
                       keys && !keys->AtEnd());
  }
  std::vector<FIAttribute> values(2 * kCount);
  c->GetValues(FIAttribute("value"), values.data());
  for (int i = 0; i < kCount; ++i) {
    std::string expected = "-";
    if (keyed(i)) {
      // The node of element 10 (v10) was removed, so that element expects nothing. The other keyed
      // elements find their own node by key wherever it moved.
      if (i != 10) expected = "v" + std::to_string(i);
    } else if (i < static_cast<int>(nowValue.size()) && !nowKeyed[i]) {
      expected = nowValue[i];
    }
    // The children's collection lists them last child first.
    const FIAttribute& got = values[2 * kCount - 1 - 2 * i];
    EXPECT_EQ(got.IsNull() ? "-" : std::string(got.c_str()), expected) << "element " << i;
  }
}

}  // namespace
}  // namespace colltest
