// Text views (name, path, key), attributes, the node requests with the display binding, and
// what an iterator on no node answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FIFoundation.h"
#include "IteratorTestSupport.h"

namespace itertest {
namespace {

// Each test starts from the small model, so addresses such as "A#1", "A.x" and the quoted
// "\"a.b\"" below resolve in it; KeyedStartingNode loads a second model over it.
class NodeAccessTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

// Each case moves from the root by a relative address and checks the three texts. The key shows in
// parentheses after the name in the path, so "A#1", the second A, gives the key "3, B" and the
// path "R.A(3, B)". The length getters must equal strlen of the same texts, so they count
// characters without the terminator.
TEST_F(NodeAccessTest, PathAndKeyTexts) {
  struct Case {
    const char* at;
    const char* name;
    const char* path;
    const char* key;
  };
  const Case cases[] = {
      {"", "R", "R", ""},
      {"A", "A", "R.A(2)", "2"},
      {"A.x", "x", "R.A(2).x", ""},
      {"A#1", "A", "R.A(3, B)", "3, B"},
      {"A#1.y", "y", "R.A(3, B).y", ""},
      {"\"a.b\"", "a.b", "R.a.b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    IteratorPtr it = At(c.at);
    EXPECT_EQ(NameOf(*it), c.name);
    EXPECT_EQ(PathOf(*it), c.path);
    EXPECT_EQ(KeyOf(*it), c.key);
    EXPECT_EQ(it->GetNameLength(), static_cast<int>(std::strlen(c.name)));
    EXPECT_EQ(it->GetPathLength(), static_cast<int>(std::strlen(c.path)));
    EXPECT_EQ(it->GetKeyLength(), static_cast<int>(std::strlen(c.key)));
  }
}

// An iterator made below the root starts its paths at its own starting node, so the text is "K(1)"
// with no "R." before it, and a child extends that text.
TEST_F(NodeAccessTest, KeyedStartingNode) {
  Load(R"(<Model name="R"><Node name="K"><Key value="1"/><Node name="c"/></Node></Model>)");
  IteratorPtr it(CreateBaseFIIterator(Host().Find("K"), false));
  EXPECT_EQ(PathOf(*it), "K(1)");
  ASSERT_TRUE(it->MoveToFirstChild());
  EXPECT_EQ(PathOf(*it), "K(1).c");
}

// With size 5 the path keeps 4 characters and the terminator, giving "R.A("; size 3 keeps "3," of
// the key and size 1 leaves only the terminator. Each getter returns the buffer it was given, and
// a null buffer comes back as null.
TEST_F(NodeAccessTest, ShortBuffersAreCutAndTerminated) {
  IteratorPtr it = At("A#1");
  char buffer[8];
  // Every byte starts as 'z', so a write past the given size would show at buffer[5].
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(it->GetPath(buffer, 5), buffer);
  EXPECT_STREQ(buffer, "R.A(");
  EXPECT_EQ(buffer[5], 'z');  // nothing written past the size given
  EXPECT_STREQ(it->GetKey(buffer, 3), "3,");
  EXPECT_STREQ(it->GetName(buffer, 1), "");
  EXPECT_EQ(it->GetName(nullptr, 10), nullptr);
  EXPECT_EQ(it->GetPath(buffer, 0), buffer);
}

// Each case reads one attribute through AttributeOf; the root's type and A's uom expect the text
// "<null>".
TEST_F(NodeAccessTest, Attributes) {
  struct Case {
    const char* at;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"A", "type", "K1"}, {"A", "id", "7"},     {"A", "value", "3"},
      {"A", "uom", "<null>"}, {"A.x", "uom", "kg"}, {"", "type", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " " + c.name);
    IteratorPtr it = At(c.at);
    EXPECT_EQ(AttributeOf(*it, c.name), c.value);
  }
}

// The record's cursor is walked from its first entry by Seek(0, 0), then one entry at a time by
// Seek(1, 1) until Seek answers false; A.x must hold exactly value and uom, in that order.
TEST_F(NodeAccessTest, AttributeRecord) {
  IteratorPtr it = At("A.x");
  FI::ObjectPtr<FI::EntryRecord> record = it->GetEntry();
  ASSERT_TRUE(record);
  FI::ObjectPtr<FI::EntryCursor> cursor;
  ASSERT_TRUE(record->CreateCursor(cursor.Receive()));
  std::string pairs;
  for (bool more = cursor->Seek(0, 0); more; more = cursor->Seek(1, 1)) {
    FIAttribute name;
    FIAttribute value;
    cursor->GetKeyName(name);
    cursor->GetCurrent(value);
    pairs += std::string(name.c_str()) + "=" + value.c_str() + ";";
  }
  EXPECT_EQ(pairs, "value=5;uom=kg;");
}

// The requests act on the node under the iterator, as the expectations show. A sets uom, and B
// reads it back. C answers 1 for children named B. E changes uom from "m" to "cm" and answers 1. G
// gives the fallback for a missing attribute. H with "/" gives the name "A".
TEST_F(NodeAccessTest, RequestsReachTheNode) {
  IteratorPtr it = At("A");
  FIAttribute result;
  EXPECT_TRUE(it->NodeRequestA("uom", "m", FIAttribute(), result).IsNull());  // sets uom
  EXPECT_EQ(AttributeOf(*it, "uom"), "m");
  EXPECT_STREQ(it->NodeRequestB("uom", result).c_str(), "m");
  EXPECT_EQ(it->NodeRequestC("B", result).ival(), 1);  // children named B
  EXPECT_EQ(it->NodeRequestE("uom", "m", "cm", result).ival(), 1);
  EXPECT_EQ(AttributeOf(*it, "uom"), "cm");
  EXPECT_STREQ(it->NodeRequestG("missing", "fallback", FIAttribute(), result).c_str(), "fallback");
  EXPECT_STREQ(it->NodeRequestH("/", FIAttribute(), result).c_str(), "A");
  EXPECT_STREQ(it->NodeRequestI(1, "b", result).c_str(), "1:1|3:b");
}

// If the display were bound to the node and not to the iterator, the value written at index 5
// would not follow the iterator down to A's child.
TEST_F(NodeAccessTest, DisplayIsBoundForTheRequestOnly) {
  // D and F swap an entry of the display's first and second table: they answer the earlier
  // value, so each call shows what the iterator's display held.
  IteratorPtr it = At("A");
  FIAttribute result;
  EXPECT_EQ(it->NodeRequestD(5, 42, result).ival(), 0);
  EXPECT_EQ(it->NodeRequestD(5, 43, result).ival(), 42);
  EXPECT_EQ(it->NodeRequestF(5, 9, result).ival(), 0);  // the second table is separate
  ASSERT_TRUE(it->MoveToFirstChild());                  // the tables go with the iterator
  EXPECT_EQ(it->NodeRequestD(5, 44, result).ival(), 43);

  // The iterator itself is the display: after the moves its tables hold the last values written,
  // 44 in the first table and 9 in the second.
  auto* display = dynamic_cast<FIDisplayTables*>(it.get());
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetA(5), 44u);
  EXPECT_EQ(display->GetB(5), 9u);

  // The clone answers 0 while the original still answers 44, so the copy got fresh tables and
  // writing to one leaves the other alone.
  IteratorPtr copy(it->Clone());  // a copy starts with empty tables
  EXPECT_EQ(copy->NodeRequestD(5, 1, result).ival(), 0);
  EXPECT_EQ(it->NodeRequestD(5, 45, result).ival(), 44);

  // After the requests the nodes hold no display.
  Host().Find("A.x")->NodeRequestD(5, 1, result);
  EXPECT_STREQ(result.c_str(), "No display is bound to the node");
  Host().Find("A")->NodeRequestD(5, 1, result);
  EXPECT_STREQ(result.c_str(), "No display is bound to the node");
}

// A.x is followed by one sibling; the second MoveToNext runs past it, leaving the iterator on no
// node.
TEST_F(NodeAccessTest, NoNodeGivesEmptyResults) {
  IteratorPtr it = At("A.x");
  ASSERT_TRUE(it->MoveToNext());
  ASSERT_FALSE(it->MoveToNext());

  // The buffer holds text beforehand, so the empty result shows that GetName wrote a terminator
  // even with no node.
  char buffer[16] = "unchanged";
  EXPECT_STREQ(it->GetName(buffer, sizeof buffer), "");
  EXPECT_EQ(it->GetNameLength(), 0);
  EXPECT_EQ(it->GetPathLength(), 0);
  EXPECT_EQ(it->GetKeyLength(), 0);
  EXPECT_FALSE(it->GetEntry());

  // The result starts as "old" each time, so IsNull proves each call cleared it instead of leaving
  // it untouched.
  const FIAttribute old("old");
  FIAttribute result = old;
  EXPECT_TRUE(it->GetAttribute("value", result).IsNull());
  using Request = FIAttribute& (*)(FIIterator&, FIAttribute&);
  // Each request is wrapped in a lambda with plain integer arguments; on no node every one must
  // return the very result object it got and leave it null.
  const Request requests[] = {
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestA(1, 2, 3, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestB(1, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestC(1, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestD(1, 2, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestE(1, 2, 3, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestF(1, 2, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestG(1, 2, 3, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestH(1, 2, r); },
      [](FIIterator& i, FIAttribute& r) -> FIAttribute& { return i.NodeRequestI(1, 2, r); },
  };
  for (Request request : requests) {
    result = old;
    FIAttribute& returned = request(*it, result);
    EXPECT_EQ(&returned, &result);
    EXPECT_TRUE(result.IsNull());
  }

  // DumpAttributes and DumpNode leave the target holding "kept", while DumpTree clears it and
  // returns it null.
  FIAttribute dump("kept");
  it->DumpAttributes(dump, 1, 0, nullptr);
  it->DumpNode(dump, 0);
  EXPECT_STREQ(dump.c_str(), "kept");
  EXPECT_TRUE(it->DumpTree(dump).IsNull());
}

}  // namespace
}  // namespace itertest
