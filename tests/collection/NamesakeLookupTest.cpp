// Same-named siblings looked up both ways: through the host's namesake cursors and by stepping
// through the siblings (the host told to offer none). Every case must give its expected answer
// either way: ordinals captured, identities found again, "#k" steps, references that outlive
// an insert in front, and a selection made one by one and written as backup text.
#include <functional>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"
#include "FIReference.h"
#include "locate/NodeIdentity.h"
#include "support/NamesakeSwitch.h"

namespace {

using colltest::CollectionIteratorPtr;
using colltest::CollectionPtr;
using colltest::IteratorPtr;
using testsupport::ReferencePtr;

// P has 14 children, enough that the host searches its name index rather than scanning. The
// link is n#0's node reached a second time, as n#3; n#1 has a key entry.
constexpr const char* kModel = R"(<Model name="M">
  <Node name="P">
    <Node name="n" value="a"/>
    <Node name="m" value="m0"/>
    <Node name="n" value="b"><Key value="k1"/></Node>
    <Node name="n" value="c"/>
    <Link name="n" target="P.n#0"/>
    <Node name="n" value="d"/>
    <Node name="o" value="o0"/><Node name="o" value="o1"/><Node name="o" value="o2"/>
    <Node name="n" value="e"/>
    <Node name="m" value="m1"/>
    <Node name="n" value="f"/>
    <Node name="o" value="o3"/><Node name="o" value="o4"/>
  </Node>
  <Node name="Q"><Node name="n" value="q"/></Node>
  <Node name="Few"><Node name="n" value="x"/><Node name="n" value="y"/></Node>
</Model>)";

constexpr const char* kWays[] = {"namesake cursors", "stepping"};

// The value attribute of node, "<none>" for no node.
std::string ValueOf(const FI::EntryPtr& node) {
  if (!node) return "<none>";
  FIAttribute value;
  node->GetAttribute(FIAttribute("value"), value);
  return value.IsNull() ? "<no value>" : value.c_str();
}

std::string ValueAt(FIIterator& it) {
  FIAttribute value;
  it.GetAttribute(FIAttribute("value"), value);
  return value.IsNull() ? "<no value>" : value.c_str();
}

class NamesakeLookupTest : public colltest::CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    Load(kModel);
  }
  void TearDown() override {
    testsupport::OfferNamesakeCursorsAsConfigured();
    CollectionTest::TearDown();
  }

  // Runs check once with the host's namesake cursors and once without, each traced.
  void BothWays(const std::function<void()>& check) {
    for (const char* way : kWays) {
      SCOPED_TRACE(way);
      FIHost::OfferNamesakeCursors(way == kWays[0]);
      check();
    }
  }

  FI::EntryPtr Node(const std::string& path) {
    FI::Entry* found = Model().Find(path);
    EXPECT_NE(found, nullptr) << path;
    return FI::EntryPtr::Retain(found);
  }
};

TEST_F(NamesakeLookupTest, OrdinalsCountTheSameNamedChildrenInFront) {
  struct Case {
    const char* parent;
    const char* node;
    const char* name;  // the name asked about
    int ordinal;
  } cases[] = {
      {"P", "P.n#0", "n", 0},
      {"P", "P.n#1", "n", 1},
      {"P", "P.n#2", "n", 2},
      {"P", "P.n#4", "n", 4},   // after the link, which counts as a child named n
      {"P", "P.n#6", "n", 6},
      {"P", "P.n#3", "n", 0},   // the linked node: its first place counts
      {"P", "P.m#1", "m", 1},
      {"P", "P.o#4", "o", 4},
      {"Few", "Few.n#1", "n", 1},
      {"P", "Q.n", "n", 7},     // not a child of P: every n of P is in front of it
      {"P", "P.o#1", "n", 7},   // asked under another name: likewise
      {"Q", "P.n#2", "m", 0},   // no child of that name
  };
  BothWays([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.node) + " under " + c.parent + " as " + c.name);
      EXPECT_EQ(fi::core::OrdinalAmongSiblings(FIAttribute(c.name), Node(c.node), Node(c.parent)),
                c.ordinal);
    }
  });
}

TEST_F(NamesakeLookupTest, IdentitiesFindTheirNodeOrNone) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<const char*> keys;
    int ordinal;
    bool nameOnly;
    const char* parent;
    const char* found;  // value of the node found
  } cases[] = {
      {"first by ordinal", "n", {}, 0, false, "P", "a"},
      {"later by ordinal", "n", {}, 5, false, "P", "e"},
      {"last by ordinal", "n", {}, 6, false, "P", "f"},
      {"the linked place", "n", {}, 3, false, "P", "a"},
      {"ordinal of a keyed node", "n", {}, 1, false, "P", "<none>"},
      {"ordinal past the last", "n", {}, 7, false, "P", "<none>"},
      {"negative ordinal", "n", {}, -1, false, "P", "<none>"},
      {"name without children", "z", {}, 0, false, "P", "<none>"},
      {"by keys", "n", {"k1"}, 0, false, "P", "b"},
      {"by keys that nobody has", "n", {"k2"}, 0, false, "P", "<none>"},
      {"name only", "n", {}, 0, true, "P", "a"},
      {"name only, ordinal ignored", "o", {}, 3, true, "P", "o0"},
      {"short list", "n", {}, 1, false, "Few", "y"},
      {"another name", "m", {}, 1, false, "P", "m1"},
  };
  BothWays([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      fi::core::NodeIdentity identity;
      identity.name = FIAttribute(c.name);
      for (const char* key : c.keys) identity.values.emplace_back(key);
      identity.ordinal = c.ordinal;
      identity.nameOnly = c.nameOnly;
      EXPECT_EQ(ValueOf(fi::core::FindAmongChildren(identity, Node(c.parent))), c.found);
    }
  });
}

TEST_F(NamesakeLookupTest, CountStepsReachTheKthSameNamedChild) {
  struct Case {
    const char* path;
    const char* value;  // "<none>" when the move fails
  } cases[] = {
      {"P.n#0", "a"},  {"P.n#1", "b"},      {"P.n#3", "a"},      {"P.n#6", "f"},
      {"P.n#7", "<none>"}, {"P.o#4", "o4"}, {"P.m#2", "<none>"}, {"P.z#1", "<none>"},
      {"Few.n#1", "y"},    {"P.n#1[(value)=c]", "<none>"},  // the condition counts matches
      {"P.n#1[(value)=a]", "a"},  // the link's place is the second match
      {"P.*#3", "c"},      {"P.n#4.x", "<none>"},
  };
  BothWays([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      IteratorPtr it = Fresh();
      const bool moved = it->MoveTo(c.path);
      EXPECT_EQ(moved ? ValueAt(*it) : "<none>", c.value);
      if (!moved) {
        EXPECT_EQ(it->Depth(), 0) << "a failed move leaves the iterator where it was";
      }
      // The frame's cursor stands on the node reached: a step back and forth returns to it.
      if (moved && it->MoveToPrevious()) {
        EXPECT_TRUE(it->MoveToNext());
        EXPECT_EQ(ValueAt(*it), c.value);
      }
    }
  });
}

TEST_F(NamesakeLookupTest, ReferencesFindTheirNodesAfterAnInsertInFront) {
  BothWays([&] {
    IteratorPtr it = At("P");
    std::vector<ReferencePtr> references;
    std::vector<std::string> values;
    for (bool child = it->MoveToFirstChild(); child; child = it->MoveToNext()) {
      references.emplace_back(it->CreateReference());
      values.push_back(ValueAt(*it));
    }
    FI::Entry* added = Model().Insert(Model().Find("P"), "<Node name=\"n\" value=\"new\"/>", 0);
    ASSERT_NE(added, nullptr);
    for (std::size_t i = 0; i < references.size(); ++i) {
      SCOPED_TRACE(i);
      FIAttribute value;
      references[i]->GetAttribute(FIAttribute("value"), value);
      EXPECT_EQ(value.IsNull() ? "<no value>" : value.c_str(), values[i]);
    }
    EXPECT_TRUE(Model().Remove(added));
  });
}

TEST_F(NamesakeLookupTest, SelectionOneByOneWritesTheSameBackup) {
  std::vector<std::string> backups;
  BothWays([&] {
    CollectionPtr c = Empty();
    CollectionIteratorPtr at(c->CreateIterator());
    IteratorPtr it = At("P");
    for (bool child = it->MoveToFirstChild(); child; child = it->MoveToNext()) {
      at->Insert(it.get(), 1);
    }
    // The link's place holds a node selected already.
    EXPECT_EQ(c->GetCount(), 13);
    backups.push_back(colltest::BackupOf(*c));
    // Read back into a new collection, the backup finds the same nodes.
    CollectionPtr restored = Empty();
    IteratorPtr root = Fresh();
    ASSERT_EQ(restored->Restore(root.get(), backups.back().c_str()), 0);
    EXPECT_EQ(colltest::Selection(*restored), colltest::Selection(*c));
  });
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(backups[0], backups[1]);
}

}  // namespace
