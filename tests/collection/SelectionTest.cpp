// Collections built from selection documents and from the children of a node, against the
// in-memory host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

// S1 and S10 share the leading characters "S1", so the cases can tell a whole step from a prefix
// of a longer name; the alias al names S10.T, and P's three children serve the children tests.
constexpr const char* kModel = R"(<Model name="R">
  <Alias name="al" path="S10.T"/>
  <Node name="S1" value="1"><Node name="T" value="1T"/></Node>
  <Node name="S10" value="10"><Node name="T" value="10T"/></Node>
  <Node name="S2" value="2"/>
  <Node name="P">
    <Node name="c1" value="c1"/><Node name="c2" value="c2"/><Node name="c3" value="c3"/>
  </Node>
</Model>)";

// Builds a selection document with one Item holding one Path per entry, in the given order; an
// empty vector still gives an Items element, just with no Item in it.
std::string Items(const std::vector<std::string>& paths) {
  std::string text = "<?xml version=\"1.0\"?>\n<Selection>\n <Items>\n";
  for (const std::string& path : paths) text += "  <Item><Path>" + path + "</Path></Item>\n";
  return text + " </Items>\n</Selection>\n";
}

class SelectionTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    Load(kModel);
  }
  // Wraps the returned pointer so each collection is released; a null result gives an empty
  // pointer, which the tests check with ASSERT_TRUE before using it.
  CollectionPtr FromDocument(FIIterator* base, const std::string& text) {
    return CollectionPtr(CreateFICollectionFromXelcf(base, text.c_str()));
  }
};

TEST_F(SelectionTest, PathsAreAddedInDocumentOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    const char* selection;
  };
  // Expected selections are full paths from R, space-joined in the order they were added. A
  // repeated path adds nothing, and so does a path that is the leading part of one already
  // selected. S1 after the failed S1.X is still added. Blanks around a path are ignored, and the
  // character references &#49; and &#84; read as 1 and T, giving S10.T.
  const Case cases[] = {
      {"document order", {"S2", "S1"}, "R.S2 R.S1"},
      {"a known step is reused only where a step ends", {"S1", "S10.T", "S1.T"},
       "R.S1 R.S10.T R.S1.T"},
      {"a longer name first", {"S10.T", "S1", "S1.T"}, "R.S10.T R.S1 R.S1.T"},
      {"the same path twice", {"S1.T", "S2", "S1.T"}, "R.S1.T R.S2"},
      {"a path that is the leading part of an earlier one", {"S1.T", "S1"}, "R.S1.T"},
      {"a leading part of a path that failed", {"S1.X", "S1"}, "R.S1"},
      {"paths that name nothing are passed over", {"X.Y", "S2.Z", "S2"}, "R.S2"},
      {"an alias", {"al", "S1"}, "R.S10.T R.S1"},
      {"blanks around a path", {"\n   S2  \n  ", " S1"}, "R.S2 R.S1"},
      {"a path in pieces", {"S&#49;0.&#84;"}, "R.S10.T"},
      {"no paths", {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh base at the root for each case, so a case that moved it could not affect the next;
    // the depth check after building shows the build leaves it in place.
    IteratorPtr base = At("");
    CollectionPtr c = FromDocument(base.get(), Items(k.paths));
    ASSERT_TRUE(c);
    EXPECT_EQ(Selection(*c), k.selection);
    EXPECT_EQ(base->Depth(), 0) << "base is not moved";
  }
}

TEST_F(SelectionTest, PathsAreResolvedFromTheBase) {
  // Paths resolve below the base, not the root: from S1, "T" names R.S1.T, while "S2" names
  // nothing under S1 and is passed over, so the collection holds one element, at index 0.
  IteratorPtr base = At("S1");
  CollectionPtr c = FromDocument(base.get(), Items({"T", "S2"}));
  ASSERT_TRUE(c);
  EXPECT_EQ(Selection(*c), "R.S1.T");
  EXPECT_EQ(PathOf(*base), "R.S1");
  IteratorPtr t = At("S1.T");
  EXPECT_EQ(c->IndexOf(t.get()), 0);
}

TEST_F(SelectionTest, DocumentsWithoutItemsGiveAnEmptyCollection) {
  // Each text is well formed but lacks the exact Selection, Items, Item, Path nesting, or uses a
  // different case in an element name; each still yields a collection, with no elements.
  const char* const documents[] = {
      "<Selection/>",
      "<Selection><Path>S1</Path></Selection>",
      "<Selection><Items><Path>S1</Path></Items></Selection>",
      "<Selection><Items><Item><path>S1</path><Path/></Item></Items></Selection>",
      "<Selection><items><Item><Path>S1</Path></Item></items></Selection>",
  };
  IteratorPtr base = At("");
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    CollectionPtr c = FromDocument(base.get(), text);
    ASSERT_TRUE(c) << "well-formed text gives a collection";
    EXPECT_EQ(c->GetCount(), 0);
  }
}

// A document of another kind is no selection: there is no collection, and the status tells it
// from text that is no document at all.
TEST_F(SelectionTest, OtherDocumentsGiveNoCollection) {
  struct Case {
    const char* text;
    int status;
  };
  // A well-formed document under another root gets SAX_WRONG_DOCUMENT. That includes a differently
  // cased Selection, a model and a collection backup. Cut-off or empty text gets SAX_MALFORMED.
  const Case cases[] = {
      {"<Other><Items><Item><Path>S1</Path></Item></Items></Other>", SAX_WRONG_DOCUMENT},
      {"<selection><Items><Item><Path>S1</Path></Item></Items></selection>", SAX_WRONG_DOCUMENT},
      {"<Model name=\"R\"><Node name=\"S1\"/></Model>", SAX_WRONG_DOCUMENT},
      {"<CollectionBackup><Pathnode id=\"R\"/></CollectionBackup>", SAX_WRONG_DOCUMENT},
      {"<Selection><Items>", SAX_MALFORMED},
      {"", SAX_MALFORMED},
  };
  IteratorPtr base = At("");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(CreateFICollectionFromXelcf(base.get(), k.text), nullptr);
    // Preset to -1 so the check proves the call wrote a status, even on failure.
    int status = -1;
    EXPECT_EQ(CreateFICollectionFromXelcfWithStatus(base.get(), k.text, &status), nullptr);
    EXPECT_EQ(status, k.status);
  }
  int status = -1;
  // A null text is reported as SAX_INVALID_ARGUMENT, apart from the empty string, which counts as
  // malformed.
  EXPECT_EQ(CreateFICollectionFromXelcfWithStatus(base.get(), nullptr, &status), nullptr);
  EXPECT_EQ(status, SAX_INVALID_ARGUMENT);
  CollectionPtr c(CreateFICollectionFromXelcfWithStatus(base.get(), Items({"S1"}).c_str(), &status));
  ASSERT_TRUE(c);
  EXPECT_EQ(status, SAX_OK);
  EXPECT_EQ(Selection(*c), "R.S1");
  // No status wanted: the collection all the same.
  CollectionPtr quiet(CreateFICollectionFromXelcfWithStatus(base.get(), Items({"S2"}).c_str(), nullptr));
  ASSERT_TRUE(quiet);
  EXPECT_EQ(Selection(*quiet), "R.S2");
}

TEST_F(SelectionTest, MalformedDocumentsGiveNoCollection) {
  // Empty text, bare text, an unclosed root, a mismatched end tag and two root elements are all
  // refused with no collection.
  const char* const documents[] = {
      "",
      "S1",
      "<Selection>",
      "<Selection><Items><Item><Path>S1</Path></Item></Selection>",
      "<Selection/><Selection/>",
  };
  IteratorPtr base = At("");
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CreateFICollectionFromXelcf(base.get(), text), nullptr);
  }
  EXPECT_EQ(CreateFICollectionFromXelcf(base.get(), nullptr), nullptr);
  // Without a base nothing can be resolved, but the document is still read.
  CollectionPtr c(CreateFICollectionFromXelcf(nullptr, Items({"S1"}).c_str()));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetCount(), 0);
}

// 50 groups of 40 leaves give 2000 paths in document order; the last one, g49.c39, must land at
// index 1999, so sharing leading parts neither drops nor reorders any path.
TEST_F(SelectionTest, ManyPathsShareTheirLeadingParts) {
  std::string model = "<Model name=\"R\">";
  std::vector<std::string> paths;
  for (int g = 0; g < 50; ++g) {
    model += "<Node name=\"g" + std::to_string(g) + "\">";
    for (int c = 0; c < 40; ++c) {
      model += "<Node name=\"c" + std::to_string(c) + "\"/>";
      paths.push_back("g" + std::to_string(g) + ".c" + std::to_string(c));
    }
    model += "</Node>";
  }
  Load(model + "</Model>");
  IteratorPtr base = At("");
  CollectionPtr c = FromDocument(base.get(), Items(paths));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetCount(), 2000);
  IteratorPtr last = At("g49.c39");
  EXPECT_EQ(c->IndexOf(last.get()), 1999);
}

TEST_F(SelectionTest, LargeAndDeepDocuments) {
  IteratorPtr base = At("");
  // About 10 MB of paths, most of them naming nothing, the others repeating a few positions.
  std::vector<std::string> paths;
  std::size_t size = 0;
  // Adds paths until the running estimate reaches 10 << 20 bytes, counting 30 bytes of markup per
  // path. Every tenth path is S1.T and the one after it S2, so the repeats collapse to two
  // elements and everything else names nothing.
  for (int i = 0; size < (10u << 20); ++i) {
    paths.push_back(i % 10 == 0 ? "S1.T" : i % 10 == 1 ? "S2" : "Missing" + std::to_string(i));
    size += paths.back().size() + 30;
  }
  CollectionPtr large = FromDocument(base.get(), Items(paths));
  ASSERT_TRUE(large);
  EXPECT_EQ(Selection(*large), "R.S1.T R.S2");

  // 100000 nested Path elements are expected to be refused with no collection rather than read.
  constexpr int kDepth = 100000;
  std::string deep = "<Selection><Items><Item>";
  for (int i = 0; i < kDepth; ++i) deep += "<Path>";
  for (int i = 0; i < kDepth; ++i) deep += "</Path>";
  deep += "</Item></Items></Selection>";
  EXPECT_EQ(CreateFICollectionFromXelcf(base.get(), deep.c_str()), nullptr)
      << "nesting beyond the reader's limit is refused";
}

TEST_F(SelectionTest, ChildrenComeLastFirst) {
  struct Case {
    const char* base;
    const char* selection;
  };
  // Children are collected last first: P gives c3 c2 c1, S2 has no children and gives an empty
  // selection, and S1 gives its single child T.
  const Case cases[] = {{"P", "R.P.c3 R.P.c2 R.P.c1"}, {"S2", ""}, {"S1", "R.S1.T"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.base);
    IteratorPtr base = At(k.base);
    CollectionPtr c(CreateFICollectionFromChildren(base.get()));
    ASSERT_TRUE(c);
    EXPECT_EQ(Selection(*c), k.selection);
    EXPECT_EQ(PathOf(*base), std::string("R.") + k.base) << "base is not moved";
  }
  // A null base still gives a collection, with no elements.
  CollectionPtr none(CreateFICollectionFromChildren(nullptr));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetCount(), 0);
}

// The children's elements must find their nodes again as elements made one by one would: by
// same-name place for nodes without keys, by key values for the others.
TEST_F(SelectionTest, ChildrenAreFoundAgainLikeInsertedOnes) {
  Load(R"(<Model name="R"><Node name="P">
      <Node name="n" value="n0"/><Node name="m" value="m0"/><Node name="n" value="n1"/>
      <Node name="k" value="k5"><Key value="5"/></Node><Node name="n" value="n2"/>
      <Node name="k" value="k6"><Key value="6"/></Node>
    </Node></Model>)");
  IteratorPtr base = At("P");
  CollectionPtr children(CreateFICollectionFromChildren(base.get()));
  CollectionPtr inserted = Empty();
  {
    CollectionIteratorPtr at(inserted->CreateIterator());
    IteratorPtr child = At("P");
    for (bool on = child->MoveToFirstChild(); on; on = child->MoveToNext()) {
      // Inserting each child at position 0 puts it in front of the earlier ones, giving the same
      // last-first order as the children collection.
      at->Insert(child.get(), 0);
    }
  }
  // GetValues fills one value attribute per element in collection order; the lambda joins them
  // with spaces for comparison.
  auto values = [](FICollection& c) {
    std::vector<FIAttribute> out(static_cast<std::size_t>(c.GetCount()));
    c.GetValues(FIAttribute("value"), out.data());
    std::string text;
    for (const FIAttribute& v : out) text += (text.empty() ? "" : " ") + std::string(v.c_str());
    return text;
  };
  EXPECT_EQ(values(*children), "k6 n2 k5 n1 m0 n0");
  FI::Entry* p = Model().Find("P");
  // Two nodes go in front, an unkeyed n and a keyed k. After Refresh, unkeyed elements are found
  // again by same-name ordinal, and keyed ones by their keys. The old n2 slot (ordinal 2) now
  // holds n1, n1's holds n0, n0's holds new, while k5, k6 and the single m keep their nodes,
  // giving "k6 n1 k5 n0 m0 new".
  ASSERT_TRUE(Model().Insert(p, R"(<Node name="n" value="new"/>)", 0));
  ASSERT_TRUE(Model().Insert(p, R"(<Node name="k" value="k1"><Key value="1"/></Node>)", 0));
  children->Refresh();
  inserted->Refresh();
  EXPECT_EQ(values(*children), "k6 n1 k5 n0 m0 new");
  EXPECT_EQ(values(*inserted), values(*children));
}

TEST_F(SelectionTest, ManySameNamedChildren) {
  constexpr int kCount = 10000;
  std::string model = "<Model name=\"R\"><Node name=\"P\">";
  for (int i = 0; i < kCount; ++i) model += "<Node name=\"n\" value=\"" + std::to_string(i) + "\"/>";
  Load(model + "</Node></Model>");
  IteratorPtr base = At("P");
  CollectionPtr c(CreateFICollectionFromChildren(base.get()));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetCount(), kCount);
  std::vector<FIAttribute> values(kCount);
  c->GetValues(FIAttribute("value"), values.data());
  // Last first: the front element is the child with value 9999 and the back one has value 0.
  EXPECT_EQ(values.front().ival(), kCount - 1);
  EXPECT_EQ(values.back().ival(), 0);

  // Read back, each is found again by its ordinal, in the same order.
  CollectionPtr back = Empty();
  IteratorPtr anchor = At("");
  // The written backup records each unkeyed child by its ordinal. Restoring it must reach the same
  // 10000 nodes in the same order, and counting matches reports one mismatch total rather than one
  // failure per element.
  ASSERT_EQ(back->Restore(anchor.get(), BackupOf(*c).c_str()), 0);
  EXPECT_EQ(back->GetCount(), kCount);
  std::vector<FIAttribute> restored(kCount);
  back->GetValues(FIAttribute("value"), restored.data());
  int same = 0;
  for (int i = 0; i < kCount; ++i) same += restored[i].compare(values[i]) == 0 ? 1 : 0;
  EXPECT_EQ(same, kCount);
}

}  // namespace
}  // namespace colltest
