// Host cursors: seeks from each origin, name and entry seeks, copy on write, ordering, key and
// attribute cursors.
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace {

using hosttest::CurrentName;
using hosttest::CursorPtr;
using hosttest::MemberCursor;
using hosttest::RecordPtr;

// Five children in order a1, b, a2, c, a3: the name a comes three times, told apart by id.
constexpr const char* kSiblings = R"(<Model name="R">
  <Node name="a" id="1"/>
  <Node name="b"/>
  <Node name="a" id="2"/>
  <Node name="c"/>
  <Node name="a" id="3"/>
</Model>)";

// "a1" for the node a with id 1, "b" for b, "<end>" past the end.
std::string Label(FI::EntryCursor& cursor) {
  // GetCurrent leaves entry empty past the end; the id is appended only when the attribute is
  // present, so b stays "b".
  FI::EntryPtr entry;
  cursor.GetCurrent(entry);
  if (!entry) return "<end>";
  std::string label = hosttest::NameOf(entry.get());
  FIAttribute id;
  entry->GetAttribute("id", id);
  if (!id.IsNull()) label += id.c_str();
  return label;
}

class CursorTest : public hosttest::HostTest {};

TEST_F(CursorTest, SeekFromEachOriginAndPastEitherEnd) {
  FIHost::Model& model = Load(kSiblings);
  // Origin 0 counts from the first child, 1 from the current one, 2 from the last child (2,0 lands
  // on a3); any target outside 0..4 fails, e.g. 0,5 with five children, and leaves the cursor past
  // the end.
  struct Case {
    int origin;
    int offset;
    bool moves;
    const char* lands;
  };
  // Each case starts on the first child.
  const Case cases[] = {
      {0, 0, true, "a1"},  {0, 4, true, "a3"},   {0, 5, false, "<end>"}, {0, -1, false, "<end>"},
      {1, 0, true, "a1"},  {1, 1, true, "b"},    {1, 4, true, "a3"},     {1, 5, false, "<end>"},
      {1, -1, false, "<end>"}, {2, 0, true, "a3"}, {2, -4, true, "a1"},  {2, -5, false, "<end>"},
      {2, 1, false, "<end>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.origin) + "," + std::to_string(c.offset));
    // Kind 2 gives a cursor over the node's children.
    CursorPtr cursor = MemberCursor(model.Root(), 2);
    // Reset to the first child so that the origin 1 cases start from a1.
    ASSERT_TRUE(cursor->Seek(0, 0));
    EXPECT_EQ(cursor->Seek(c.origin, c.offset), c.moves);
    EXPECT_EQ(Label(*cursor), c.lands);
    // In every case here a failed seek parks the cursor past the end, and a successful one does
    // not.
    EXPECT_EQ(cursor->AtEnd(), !c.moves);
  }
}

TEST_F(CursorTest, PastTheEndStepsBackToTheLastAndUnknownOriginsDoNotMove) {
  FIHost::Model& model = Load(kSiblings);
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  EXPECT_TRUE(cursor->AtBegin());
  EXPECT_EQ(Label(*cursor), "a1");  // a new cursor stands on the first child
  // Steps on until the first failure, which leaves the cursor past the end.
  while (cursor->Seek(1, 1)) {
  }
  EXPECT_TRUE(cursor->AtEnd());
  EXPECT_FALSE(cursor->AtBegin());
  // Past the end there is no current child for offset 0, yet offset -1 steps back onto the last
  // child.
  EXPECT_FALSE(cursor->Seek(1, 0));
  EXPECT_TRUE(cursor->Seek(1, -1));
  EXPECT_EQ(Label(*cursor), "a3");

  ASSERT_TRUE(cursor->Seek(0, 1));
  // Origin 3 and name origin -1 are not origins the cursor knows: both fail and leave it on b,
  // which is not the beginning.
  EXPECT_FALSE(cursor->Seek(3, 0));
  EXPECT_FALSE(cursor->SeekName(-1, "a"));
  EXPECT_EQ(Label(*cursor), "b");
  EXPECT_FALSE(cursor->AtBegin());
}

TEST_F(CursorTest, EmptySequenceIsAtTheEndFromTheStart) {
  FIHost::Model& model = Load(R"(<Model name="R"><Node name="leaf"/></Model>)");
  CursorPtr cursor = MemberCursor(model.Find("leaf"), 2);
  ASSERT_TRUE(cursor);
  EXPECT_TRUE(cursor->AtEnd());
  // An empty sequence is at the end but not at the beginning, and every seek fails from there.
  EXPECT_FALSE(cursor->AtBegin());
  EXPECT_FALSE(cursor->Seek(0, 0));
  EXPECT_FALSE(cursor->Seek(2, 0));
  EXPECT_FALSE(cursor->Seek(1, -1));
  EXPECT_FALSE(cursor->SeekName(0, "x"));
  EXPECT_EQ(Label(*cursor), "<end>");
  EXPECT_FALSE(model.Find("leaf")->HasChildren());
}

TEST_F(CursorTest, SeekNameVisitsRepeatedNamesInOrder) {
  FIHost::Model& model = Load(kSiblings);
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  // Origin 2 for a name lands on a3, the last a.
  EXPECT_TRUE(cursor->SeekName(2, "a"));
  EXPECT_EQ(Label(*cursor), "a3");

  // The walk over same-named siblings that collections use: step on, then find the next
  // one at or after the new position.
  std::string visited;
  // SeekName with origin 1 matches at or after the current child, so the loop steps one on first;
  // without that step the same a would be found forever.
  for (bool on = cursor->SeekName(0, "a"); on; on = cursor->Seek(1, 1) && cursor->SeekName(1, "a")) {
    visited += Label(*cursor) + " ";
  }
  EXPECT_EQ(visited, "a1 a2 a3 ");
  EXPECT_TRUE(cursor->AtEnd());
  EXPECT_FALSE(cursor->SeekName(1, "a")) << "no current position to search from";

  ASSERT_TRUE(cursor->SeekName(0, "c"));
  EXPECT_TRUE(cursor->SeekName(1, "c")) << "the current child itself matches";
  EXPECT_EQ(Label(*cursor), "c");
  // A failed forward name search also leaves the cursor past the end.
  EXPECT_FALSE(cursor->SeekName(1, "b")) << "b lies before the current position";
  EXPECT_TRUE(cursor->AtEnd());
  EXPECT_FALSE(cursor->SeekName(0, "zz"));
  EXPECT_FALSE(cursor->SeekName(0, "")) << "no child has an empty name";
}

TEST_F(CursorTest, SeekNameFindsAdjacentTwins) {
  FIHost::Model& model =
      Load(R"(<Model name="R"><Node name="x" id="1"/><Node name="x" id="2"/></Model>)");
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  // After stepping from x1 onto x2, SeekName from the current position must match x2 itself
  // instead of skipping it.
  ASSERT_TRUE(cursor->SeekName(0, "x"));
  ASSERT_TRUE(cursor->Seek(1, 1));
  EXPECT_TRUE(cursor->SeekName(1, "x"));
  EXPECT_EQ(Label(*cursor), "x2");
}

TEST_F(CursorTest, SeekEntryFindsTheNodeItself) {
  FIHost::Model& model = Load(kSiblings);
  FIHost::Model& other = Load(R"(<Model name="R"><Node name="a" id="9"/></Model>)");
  // "a#1" picks the second a, counting from zero, which Label shows as a2.
  const FI::EntryPtr a2 = FI::EntryPtr::Retain(model.Find("a#1"));
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  // SeekEntry finds the node from the first child, from the last, and from the node itself with
  // origin 1.
  EXPECT_TRUE(cursor->SeekEntry(0, a2));
  EXPECT_EQ(Label(*cursor), "a2");
  EXPECT_TRUE(cursor->SeekEntry(2, a2));
  EXPECT_EQ(Label(*cursor), "a2");
  EXPECT_TRUE(cursor->SeekEntry(1, a2));
  EXPECT_FALSE(cursor->SeekEntry(1, FI::EntryPtr::Retain(model.Find("a"))))
      << "a1 lies before the current position";
  EXPECT_TRUE(cursor->AtEnd());
  // Matching is by node: the other model's a is not found among these children.
  EXPECT_FALSE(cursor->SeekEntry(0, FI::EntryPtr::Retain(other.Find("a"))))
      << "a node of another model is no child here";
  // The empty entry pointer matches no child.
  EXPECT_FALSE(cursor->SeekEntry(0, FI::GetEmptyEntryPtr()));
}

// Long lists answer name and entry seeks through their index and remembered positions: after
// siblings go in or out in front (a few, or more than a position is remembered across), every
// child is still found at its own position, and a name walk visits exactly the same-named ones.
TEST_F(CursorTest, SeeksInLongListsFollowInsertsAndRemovals) {
  // 24 children, every third one (i % 3 == 2) named b: 16 a's and 8 b's, ids 0 to 23.
  std::string text = R"(<Model name="R">)";
  for (int i = 0; i < 24; ++i) {
    text += std::string(R"(<Node name=")") + (i % 3 == 2 ? "b" : "a") + R"(" id=")" +
            std::to_string(i) + R"("/>)";
  }
  FIHost::Model& model = Load(text + "</Model>");
  FI::Entry* root = model.Root();
  struct Edit {
    const char* what;
    int inserts;   // new children in front (at index 0)
    int removals;  // children removed from the front
  };
  // Edits accumulate over the loop: the 24 children become 25, 31, 28 and finally 18.
  const Edit edits[] = {{"none", 0, 0}, {"one in front", 1, 0}, {"six in front", 6, 0},
                        {"three removed", 0, 3}, {"ten removed", 0, 10}};
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    for (int i = 0; i < edit.inserts; ++i) {
      ASSERT_NE(model.Insert(root, R"(<Node name="a" id="new"/>)", 0), nullptr);
    }
    for (int i = 0; i < edit.removals; ++i) ASSERT_TRUE(model.Remove(model.Find("a")));
    CursorPtr scan = MemberCursor(root, 2);
    std::vector<std::string> everyA;
    // Walks every position by absolute seek; Seek(0, pos) first fails one past the last child.
    for (int pos = 0; scan->Seek(0, pos); ++pos) {
      SCOPED_TRACE(pos);
      FI::EntryPtr child;
      scan->GetCurrent(child);
      if (hosttest::NameOf(child.get()) == "a") everyA.push_back(Label(*scan));
      CursorPtr seeker = MemberCursor(root, 2);
      // A fresh cursor must find the node from the beginning at exactly the scan's position.
      ASSERT_TRUE(seeker->SeekEntry(0, child));
      EXPECT_EQ(seeker->Compare(scan.get()), 0);
      // Stepping on fails only from the last child, where the cursor then stands past the end; a
      // forward SeekEntry from there must not find the node again.
      ASSERT_TRUE(seeker->Seek(1, 1) || seeker->AtEnd());
      EXPECT_FALSE(seeker->SeekEntry(1, child)) << "the node stands at one position only";
    }
    std::vector<std::string> walked;
    CursorPtr walker = MemberCursor(root, 2);
    for (bool found = walker->SeekName(0, "a"); found;
         found = walker->Seek(1, 1) && walker->SeekName(1, "a")) {
      walked.push_back(Label(*walker));
    }
    // The name walk must yield the same a's, in the same order, as the positional scan.
    EXPECT_EQ(walked, everyA);
  }
}

TEST_F(CursorTest, AddRefCountsAndShallowCloneShares) {
  FIHost::Model& model = Load(kSiblings);
  FI::EntryCursor* raw = nullptr;
  {
    // A new cursor holds one reference; AddRef and Release return the count after the change.
    CursorPtr cursor = MemberCursor(model.Root(), 2);
    raw = cursor.get();
    EXPECT_EQ(raw->AddRef(), 2);
    EXPECT_EQ(raw->AddRef(), 3);
    EXPECT_EQ(raw->Release(), 2);
    EXPECT_EQ(raw->Release(), 1);

    // Clone(false) hands back the same object with one more reference, which shared adopts, so the
    // count is 2 and AddRef makes it 3.
    CursorPtr shared = CursorPtr::Adopt(raw->Clone(false));
    EXPECT_EQ(shared.get(), raw);
    EXPECT_EQ(raw->AddRef(), 3);
    EXPECT_EQ(raw->Release(), 2);
    ASSERT_TRUE(shared->Seek(0, 3));
    EXPECT_EQ(Label(*cursor), "c") << "a shared cursor moves for every holder";
  }
}

TEST_F(CursorTest, DeepCloneIsIndependent) {
  FIHost::Model& model = Load(kSiblings);
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  ASSERT_TRUE(cursor->Seek(0, 1));
  // Clone(true) gives a separate cursor at the same position with its own single reference.
  CursorPtr copy = CursorPtr::Adopt(cursor->Clone(true));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), cursor.get());
  EXPECT_EQ(copy->AddRef(), 2) << "a private copy starts with one reference";
  copy->Release();
  EXPECT_EQ(Label(*copy), "b");
  EXPECT_EQ(cursor->Compare(copy.get()), 0);

  // From b at index 1, two on is c at index 3, while the original stays on b.
  ASSERT_TRUE(copy->Seek(1, 2));
  EXPECT_EQ(Label(*copy), "c");
  EXPECT_EQ(Label(*cursor), "b");
  // Compare orders by position: b before c gives a negative result, the reverse a positive one.
  EXPECT_LT(cursor->Compare(copy.get()), 0);
  EXPECT_GT(copy->Compare(cursor.get()), 0);

  // Every position past the end is the same position.
  EXPECT_FALSE(copy->Seek(0, 99));
  // Offsets far out of range fail from either origin, and both cursors end up past the end.
  EXPECT_FALSE(cursor->Seek(1, 99));
  EXPECT_EQ(cursor->Compare(copy.get()), 0);
}

TEST_F(CursorTest, CursorsOfOneClassShareTypeInfoAndDifferentNodesNeverCompareEqual) {
  // p and q each hold a child x at index 0; q also holds a key, giving a key cursor over the same
  // node.
  FIHost::Model& model = Load(
      R"(<Model name="R"><Node name="p"><Node name="x"/></Node><Node name="q"><Node name="x"/>
         <Key value="1"/></Node></Model>)");
  CursorPtr p = MemberCursor(model.Find("p"), 2);
  CursorPtr q = MemberCursor(model.Find("q"), 2);
  CursorPtr keys = MemberCursor(model.Find("q"), 1);
  RecordPtr record;
  // The node's record gives the third cursor kind, over its attributes.
  ASSERT_TRUE(model.Find("q")->GetEntry(record.Receive()));
  CursorPtr attributes;
  ASSERT_TRUE(record->CreateCursor(attributes.Receive()));

  // Type info is equal within one kind and differs between child, key and attribute cursors.
  EXPECT_TRUE(p->GetTypeInfo() == q->GetTypeInfo());
  EXPECT_FALSE(p->GetTypeInfo() == keys->GetTypeInfo());
  EXPECT_FALSE(p->GetTypeInfo() == attributes->GetTypeInfo());
  EXPECT_FALSE(keys->GetTypeInfo() == attributes->GetTypeInfo());

  // Same index, same name, different parents.
  EXPECT_NE(p->Compare(q.get()), 0);
  // Compare stays antisymmetric across parents and across cursor kinds.
  EXPECT_EQ(p->Compare(q.get()), -q->Compare(p.get()));
  EXPECT_NE(p->Compare(keys.get()), 0);
  EXPECT_EQ(p->Compare(keys.get()), -keys->Compare(p.get()));
}

TEST_F(CursorTest, ChildCursorsOnTheSameEntryCompareEqual) {
  // The Link named A with target A puts node A itself among B's children, so A.B.A leads back to
  // A.
  FIHost::Model& model = Load(R"(<Model name="R">
    <Node name="A"><Node name="B"><Node name="C"/><Link name="A" target="A"/></Node></Node>
  </Model>)");
  FI::Entry* a = model.Find("A");
  CursorPtr overRoot = MemberCursor(model.Root(), 2);
  CursorPtr overA = MemberCursor(a, 2);
  CursorPtr overB = MemberCursor(model.Find("A.B"), 2);
  // Index 1 among B's children is the link.
  ASSERT_TRUE(overB->Seek(0, 1));
  FI::EntryPtr viaLink;
  overB->GetCurrent(viaLink);
  ASSERT_EQ(viaLink.get(), a) << "the link entry is the node A itself";
  EXPECT_EQ(model.Find("A.B.A"), a);
  EXPECT_EQ(a->Compare(viaLink), 0);

  // Both stand on A, among different children: one entry, so the revisit check stops a
  // descent at the node met again.
  EXPECT_EQ(overB->Compare(overRoot.get()), 0);
  EXPECT_EQ(overRoot->Compare(overB.get()), 0);
  // Other entries differ, in both directions alike.
  ASSERT_TRUE(overB->Seek(0, 0));  // on C
  EXPECT_NE(overB->Compare(overRoot.get()), 0);
  EXPECT_EQ(overB->Compare(overRoot.get()), -overRoot->Compare(overB.get()));
  EXPECT_NE(overB->Compare(overA.get()), 0);
  // Past the end: the same position only among the same node's children.
  CursorPtr endOfB = MemberCursor(model.Find("A.B"), 2);
  ASSERT_FALSE(endOfB->Seek(0, 9));
  ASSERT_FALSE(overB->Seek(0, 9));
  // Both stand past the end of B's children and so compare equal; past the end of A's children is
  // another position.
  EXPECT_EQ(overB->Compare(endOfB.get()), 0);
  ASSERT_FALSE(overA->Seek(0, 9));
  EXPECT_NE(overA->Compare(endOfB.get()), 0);
  EXPECT_EQ(overA->Compare(endOfB.get()), -endOfB->Compare(overA.get()));
}

// The namesake side of a cursor made in that mode.
FI::NamesakeCursor& Namesakes(const CursorPtr& cursor) {
  // The static_cast holds only for cursors made with kCursorNamesakeChildren; callers must pass
  // one.
  return static_cast<FI::NamesakeCursor&>(*cursor);
}

TEST_F(CursorTest, NamesakeCursorsAnswerFromTheNameIndex) {
  // kSiblings's short list is scanned; the long one (with a link to a2 as the fourth a) is
  // searched through the index.
  FIHost::Model& model = Load(R"(<Model name="R">
    <Node name="S"><Node name="a" id="1"/><Node name="b"/><Node name="a" id="2"/></Node>
    <Node name="L">
      <Node name="a" id="1"/><Node name="b" id="1"/><Node name="a" id="2"/><Node name="c"/>
      <Node name="a" id="3"/><Link name="a" target="L.a#1"/><Node name="b" id="2"/>
      <Node name="c"/><Node name="a" id="4"/><Node name="c"/>
    </Node>
    <Node name="E"/>
  </Model>)");
  // Under L the a's stand at indexes 0, 2, 4, 5 (the link to L.a#1, i.e. a2) and 8, so namesake 3
  // shows a2 and 4 shows a4; a negative n, an empty name or an absent name fails.
  struct Case {
    const char* parent;
    const char* name;
    int n;
    const char* label;  // "<end>" when the seek fails
  } cases[] = {
      {"S", "a", 0, "a1"},     {"S", "a", 1, "a2"},     {"S", "a", 2, "<end>"},
      {"S", "b", 0, "b"},      {"S", "x", 0, "<end>"},  {"L", "a", 0, "a1"},
      {"L", "a", 2, "a3"},     {"L", "a", 3, "a2"},     {"L", "a", 4, "a4"},
      {"L", "a", 5, "<end>"},  {"L", "b", 1, "b2"},     {"L", "c", 2, "c"},
      {"L", "a", -1, "<end>"}, {"E", "a", 0, "<end>"},  {"L", "", 0, "<end>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " " + c.name + "#" + std::to_string(c.n));
    CursorPtr cursor = MemberCursor(model.Find(c.parent), FI::kCursorNamesakeChildren);
    ASSERT_TRUE(cursor);
    const bool found = Namesakes(cursor).SeekNamesake(c.name, c.n);
    EXPECT_EQ(Label(*cursor), c.label);
    EXPECT_EQ(found, std::string(c.label) != "<end>");
    if (!found) {
      EXPECT_TRUE(cursor->AtEnd());
      // A failed namesake seek parks the cursor past the end, with NamesakesBefore at -1.
      EXPECT_EQ(Namesakes(cursor).NamesakesBefore(), -1);
      continue;
    }
    // On success NamesakesBefore counts the same-named siblings in front, which is n.
    EXPECT_EQ(Namesakes(cursor).NamesakesBefore(), c.n);
    // A plain child cursor stepped there by name stands on the same entry.
    CursorPtr stepped = MemberCursor(model.Find(c.parent), FI::kCursorChildren);
    ASSERT_TRUE(stepped->SeekName(FI::kSeekFirst, c.name));
    // The plain child cursor reaches the n-th namesake by the step-then-SeekName walk; both
    // cursors must then stand on one entry, compared both ways.
    for (int i = 0; i < c.n; ++i) {
      ASSERT_TRUE(stepped->Seek(FI::kSeekCurrent, 1));
      ASSERT_TRUE(stepped->SeekName(FI::kSeekCurrent, c.name));
    }
    EXPECT_EQ(cursor->Compare(stepped.get()), 0);
    EXPECT_EQ(stepped->Compare(cursor.get()), 0);
  }
}

TEST_F(CursorTest, NamesakeCursorsCopyOnWriteAndFollowChanges) {
  FIHost::Model& model = Load(kSiblings);
  CursorPtr cursor = MemberCursor(model.Root(), FI::kCursorNamesakeChildren);
  ASSERT_TRUE(cursor);
  ASSERT_TRUE(Namesakes(cursor).SeekNamesake("a", 1));
  // The deep copy carries the namesake state: it stands on a2 with one a before it.
  CursorPtr copy = CursorPtr::Adopt(cursor->Clone(true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTypeInfo(), cursor->GetTypeInfo());
  EXPECT_EQ(Namesakes(copy).NamesakesBefore(), 1);
  ASSERT_TRUE(Namesakes(copy).SeekNamesake("a", 2));
  EXPECT_EQ(Label(*copy), "a3");
  EXPECT_EQ(Label(*cursor), "a2") << "the copy moves alone";

  // An a in front moves every a one place on; a rename takes a name's place away.
  ASSERT_TRUE(model.Insert(model.Root(), R"(<Node name="a" id="0"/>)", 0));
  // After a0 goes in front the order is a0 a1 b a2 c a3; the copy keeps index 4, where c stands,
  // with no c before it.
  EXPECT_EQ(Label(*copy), "c") << "the copy keeps its position, where c stands now";
  EXPECT_EQ(Namesakes(copy).NamesakesBefore(), 0);
  // a3 is now the fourth a, so n is 3.
  ASSERT_TRUE(Namesakes(cursor).SeekNamesake("a", 3));
  EXPECT_EQ(Label(*cursor), "a3");
  // "a#1" is now a1; renaming it to d leaves a0 and a2 before a3 and only three a's in all, so
  // namesake 3 no longer exists.
  ASSERT_TRUE(model.Rename(model.Find("a#1"), "d"));
  EXPECT_EQ(Namesakes(cursor).NamesakesBefore(), 2);
  EXPECT_FALSE(Namesakes(cursor).SeekNamesake("a", 3));
  // The renamed node keeps its id, so the first d is d1.
  ASSERT_TRUE(Namesakes(cursor).SeekNamesake("d", 0));
  EXPECT_EQ(Label(*cursor), "d1");
  EXPECT_EQ(Namesakes(cursor).NamesakesBefore(), 0);
}

TEST_F(CursorTest, HostToldToOfferNoNamesakeCursorsAnswersAsOneWithout) {
  FIHost::Model& model = Load(kSiblings);
  FI::ObjectPtr<FI::EntryTable> table;
  ASSERT_TRUE(model.Root()->GetTable(table.Receive()));
  // The switch is global; it is turned back on before any check, so a failing expectation cannot
  // leave later tests without namesake cursors.
  FIHost::OfferNamesakeCursors(false);
  CursorPtr none;
  const bool offered = table->CreateCursor(none.Receive(), FI::kCursorNamesakeChildren);
  const bool plain = static_cast<bool>(MemberCursor(model.Root(), FI::kCursorChildren));
  FIHost::OfferNamesakeCursors(true);
  EXPECT_FALSE(offered);
  EXPECT_FALSE(none);
  EXPECT_TRUE(plain);
  EXPECT_TRUE(table->CreateCursor(none.Receive(), FI::kCursorNamesakeChildren));
  EXPECT_TRUE(none);
}

TEST_F(CursorTest, KeyCursorGivesKeyEntriesInOrder) {
  FIHost::Model& model = Load(
      R"(<Model name="R"><Node name="S"><Key value="3"/><Key value="B"/><Node name="x"/></Node></Model>)");
  CursorPtr keys = MemberCursor(model.Find("S"), 1);
  std::string values;
  for (bool on = keys->Seek(0, 0); on; on = keys->Seek(1, 1)) {
    FI::EntryPtr key;
    keys->GetCurrent(key);
    ASSERT_TRUE(key);
    // Key entries take their value as their name, as "3/3" and "B/B" show, and have no uom, no
    // children and no table.
    values += hosttest::AttributeOf(key.get(), "value") + "/" + hosttest::NameOf(key.get()) + " ";
    EXPECT_EQ(hosttest::AttributeOf(key.get(), "uom"), "<null>");
    EXPECT_FALSE(key->HasChildren());
    // A non-null sentinel, so the check shows that a failed GetTable writes nullptr.
    FI::EntryTable* table = reinterpret_cast<FI::EntryTable*>(1);
    EXPECT_FALSE(key->GetTable(&table));
    EXPECT_EQ(table, nullptr);
  }
  EXPECT_EQ(values, "3/3 B/B ");
  EXPECT_TRUE(keys->SeekName(0, "B"));
  EXPECT_EQ(CurrentName(*keys), "B");
  EXPECT_FALSE(keys->SeekName(0, "x")) << "children are not keys";
  EXPECT_TRUE(MemberCursor(model.Root(), 1)->AtEnd()) << "no keys";
  CursorPtr none;
  FI::ObjectPtr<FI::EntryTable> table;
  ASSERT_TRUE(model.Root()->GetTable(table.Receive()));
  // Kinds 0 and 3 are refused, and the pointer stays empty.
  EXPECT_FALSE(table->CreateCursor(none.Receive(), 0));
  EXPECT_FALSE(table->CreateCursor(none.Receive(), 3));
  EXPECT_FALSE(none);
}

TEST_F(CursorTest, AttributeCursorRunsInDocumentOrder) {
  // Attributes come in document order; the name attribute is not among them.
  FIHost::Model& model = Load(
      R"(<Model name="R"><Node name="S1" id="7" type="Stream" value="3.5" uom="kg/s"/></Model>)");
  RecordPtr record;
  ASSERT_TRUE(model.Find("S1")->GetEntry(record.Receive()));
  CursorPtr cursor;
  ASSERT_TRUE(record->CreateCursor(cursor.Receive()));
  std::string pairs;
  for (bool on = cursor->Seek(0, 0); on; on = cursor->Seek(1, 1)) {
    FIAttribute name;
    FIAttribute value;
    cursor->GetKeyName(name);
    cursor->GetCurrent(value);
    // entry is preset to the root so the check sees GetCurrent on an attribute cursor fail.
    FI::EntryPtr entry = FI::EntryPtr::Retain(model.Root());
    EXPECT_FALSE(cursor->GetCurrent(entry)) << "attributes are no entries";
    pairs += std::string(name.c_str()) + "=" + value.c_str() + " ";
  }
  EXPECT_EQ(pairs, "id=7 type=Stream value=3.5 uom=kg/s ");

  EXPECT_TRUE(cursor->SeekName(0, "uom"));
  FIAttribute value;
  EXPECT_STREQ(cursor->GetCurrent(value).c_str(), "kg/s");
  // The failed forward search leaves the cursor past the end, where name and value then read null.
  EXPECT_FALSE(cursor->SeekName(1, "id")) << "id lies before uom";
  EXPECT_FALSE(cursor->SeekName(0, "name")) << "the name is not an attribute";
  FIAttribute name;
  EXPECT_TRUE(cursor->GetKeyName(name).IsNull());
  EXPECT_TRUE(cursor->GetCurrent(value).IsNull());
  // SeekEntry on an attribute cursor fails, even for the root.
  EXPECT_FALSE(cursor->SeekEntry(0, FI::EntryPtr::Retain(model.Root())));
}

}  // namespace
