// The backup text of collections against the in-memory host: the written document, reading it
// back against the same or a changed model, the reading rules, and bad or oversized input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

// The declaration and opening tag that begin every written backup, and the closing tag that ends
// it. Document() puts Pathnode text between the two, so a collection with no elements writes
// exactly kHeader followed by kEnd.
constexpr const char* kHeader = "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n";
constexpr const char* kEnd = "</CollectionBackup>\n";

// The fixture adds a restore helper and a document builder to the shared collection test support;
// each test loads its own model.
class BackupTest : public CollectionTest {
 protected:
  // Restores text into a new collection anchored at the model's root; the status must be 0.
  CollectionPtr Restored(const std::string& text) {
    // The collection starts with no elements, so the restored text alone decides its content;
    // At("") is the model's root, which is used as the anchor.
    CollectionPtr c = Empty();
    IteratorPtr anchor = At("");
    EXPECT_EQ(c->Restore(anchor.get(), text.c_str()), 0) << text;
    return c;
  }
  // Wraps Pathnode lines in the header and end tag so that a whole expected backup can be compared
  // as one string, for example Document("") == kHeader + kEnd.
  static std::string Document(const std::string& pathnodes) {
    return std::string(kHeader) + pathnodes + kEnd;
  }
};

TEST_F(BackupTest, WorkedExampleIsWrittenByteForByte) {
  // A1 is selected first (loc 0) and C1 second (loc 1). B1 and the root appear only as ancestors,
  // with no loc, and each nesting level is indented by one more blank.
  Load(R"(<Model name="Model"><Node name="A1"/><Node name="B1"><Node name="C1"/></Node></Model>)");
  CollectionPtr c = Of({"A1", "B1.C1"});
  const std::string expected =
      "<?xml version=\"1.0\" ?>\n"
      "<CollectionBackup>\n"
      " <Pathnode id=\"Model\">\n"
      "  <Pathnode id=\"A1\" loc=\"0\"/>\n"
      "  <Pathnode id=\"B1\">\n"
      "   <Pathnode id=\"C1\" loc=\"1\"/>\n"
      "  </Pathnode>\n"
      " </Pathnode>\n"
      "</CollectionBackup>\n";
  // The output starts as the text "earlier" to show that Backup overwrites its argument with text
  // and returns that same object.
  FIAttribute out("earlier");
  FIAttribute& answer = c->Backup(out);
  EXPECT_EQ(&answer, &out);
  EXPECT_EQ(out.GetType(), FIAttribute::FT_TEXT);
  EXPECT_EQ(std::string(out.c_str()), expected);

  // Reading the expected text back must select both nodes in their order and write identical text,
  // so the round trip is stable.
  CollectionPtr back = Restored(expected);
  EXPECT_EQ(Selection(*back), "Model.A1 Model.B1.C1");
  EXPECT_EQ(BackupOf(*back), expected);
}

TEST_F(BackupTest, SmallCollections) {
  Load(R"(<Model name="Model"><Node name="A1"/></Model>)");
  CollectionPtr empty = Empty();
  EXPECT_EQ(BackupOf(*empty), std::string(kHeader) + kEnd);
  // An empty path selects the root itself, so the root Pathnode carries loc 0 and closes at once.
  CollectionPtr root = Of({""});
  EXPECT_EQ(BackupOf(*root), Document(" <Pathnode id=\"Model\" loc=\"0\"/>\n"));
  CollectionPtr back = Restored(BackupOf(*root));
  EXPECT_EQ(Selection(*back), "Model");
}

TEST_F(BackupTest, EveryNameRoundTrips) {
  Load(R"(<Model name="R"><Node name="P"><Node name="a"/><Node name="b"/><Node name="c"/>
          <Node name="d"/></Node></Model>)");
  // The "&amp;" here is literal name text, so the writer must escape its ampersand once more,
  // giving &amp;amp;.
  ASSERT_TRUE(Model().Rename(Model().Find("P.a"), "q\"<x>&amp;'"));
  ASSERT_TRUE(Model().Rename(Model().Find("P.b"), "tab\there\nline\rend"));
  ASSERT_TRUE(Model().Rename(Model().Find("P.c"), "caf\xE9 \xC3\xA9"));
  CollectionPtr c = Empty();
  {
    CollectionIteratorPtr at(c->CreateIterator());
    IteratorPtr it = At("P");
    // Inserts every child of P, in model order, through a single collection iterator.
    for (bool on = it->MoveToFirstChild(); on; on = it->MoveToNext()) at->Insert(it.get(), 1);
  }
  const std::string text = BackupOf(*c);
  // Quote, less-than, greater-than and ampersand are escaped, while the apostrophe is written as
  // is because the attribute is delimited by double quotes.
  EXPECT_NE(text.find("id=\"q&quot;&lt;x&gt;&amp;amp;'\""), std::string::npos) << text;
  // Tab, newline and carriage return become numeric references, because an XML reader would
  // otherwise turn them into blanks when it normalizes attribute values, and the names would not
  // round trip.
  EXPECT_NE(text.find("id=\"tab&#9;here&#10;line&#13;end\""), std::string::npos) << text;
  // Bytes above 0x7F are written unchanged, not as references.
  EXPECT_NE(text.find("id=\"caf\xE9 \xC3\xA9\""), std::string::npos) << text;
  CollectionPtr back = Restored(text);
  EXPECT_EQ(back->GetCount(), 4);
  EXPECT_EQ(Selection(*back), Selection(*c));
  EXPECT_EQ(BackupOf(*back), text);
  CollectionIteratorPtr at(back->CreateIterator());
  // A non-null entry for each element shows that every escaped name found its node again.
  for (bool on = at->First(); on; on = at->Next()) EXPECT_TRUE(at->GetEntry()) << "found again";
}

// A backup of x, y.q and z (in that order) read back after one change of the model.
TEST_F(BackupTest, RestoreAfterTheModelChanged) {
  // Each case reloads this model, so the changes made by earlier cases do not accumulate.
  constexpr const char* kModel = R"(<Model name="R"><Node name="P">
      <Node name="x" value="x"/>
      <Node name="y" value="y"><Node name="q" value="q"/></Node>
      <Node name="z" value="z"/>
    </Node></Model>)";
  struct Case {
    const char* name;
    std::function<void(FIHost::Model&)> change;
    const char* values;  // "value" of each selected element, "-" when its node is not found
    const char* written;  // the Pathnode lines of a backup made after the restore
  };
  // Siblings inserted before x and y do not disturb the lookup, because nodes are found by name.
  // When y is renamed, y and its child q are lost and no longer written. z keeps loc 2 in the new
  // backup, so positions keep their numbering even when an element before them is missing.
  const Case cases[] = {
      {"unchanged", [](FIHost::Model&) {}, "x q z",
       "  <Pathnode id=\"x\" loc=\"0\"/>\n  <Pathnode id=\"y\">\n   <Pathnode id=\"q\" loc=\"1\"/>\n"
       "  </Pathnode>\n  <Pathnode id=\"z\" loc=\"2\"/>\n"},
      {"sibling inserted before",
       [](FIHost::Model& m) {
         m.Insert(m.Find("P"), R"(<Node name="w" value="w"/>)", 0);
         m.Insert(m.Find("P"), R"(<Node name="y2" value="y2"/>)", 2);
       },
       "x q z",
       "  <Pathnode id=\"x\" loc=\"0\"/>\n  <Pathnode id=\"y\">\n   <Pathnode id=\"q\" loc=\"1\"/>\n"
       "  </Pathnode>\n  <Pathnode id=\"z\" loc=\"2\"/>\n"},
      {"node renamed", [](FIHost::Model& m) { m.Rename(m.Find("P.y"), "Y"); }, "x - z",
       "  <Pathnode id=\"x\" loc=\"0\"/>\n  <Pathnode id=\"z\" loc=\"2\"/>\n"},
      {"node removed", [](FIHost::Model& m) { m.Remove(m.Find("P.z")); }, "x q -",
       "  <Pathnode id=\"x\" loc=\"0\"/>\n  <Pathnode id=\"y\">\n   <Pathnode id=\"q\" loc=\"1\"/>\n"
       "  </Pathnode>\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Load(kModel);
    std::string text;
    {
      // The collection is destroyed before the model changes, so only the backup text carries the
      // selection into the restore.
      CollectionPtr c = Of({"P.x", "P.y.q", "P.z"});
      text = BackupOf(*c);
    }
    k.change(Model());
    CollectionPtr back = Restored(text);
    EXPECT_EQ(back->GetCount(), 3);
    std::vector<FIAttribute> values(3);
    back->GetValues(FIAttribute("value"), values.data());
    std::string seen;
    for (const FIAttribute& v : values) {
      seen += (seen.empty() ? "" : " ") + std::string(v.IsNull() ? "-" : v.c_str());
    }
    EXPECT_EQ(seen, k.values);
    // The expected backup wraps the case's lines in R and P. The lambda indents each line by one
    // more blank, so "  <Pathnode id=\"x\" loc=\"0\"/>\n" is expected with three leading blanks.
    EXPECT_EQ(BackupOf(*back),
              Document(std::string(" <Pathnode id=\"R\">\n  <Pathnode id=\"P\">\n") + "" +
                       [&] {
                         // The expected child lines are written one level deeper under P.
                         std::string lines;
                         std::string in = k.written;
                         std::size_t from = 0;
                         while (from < in.size()) {
                           std::size_t to = in.find('\n', from);
                           // Each piece keeps its own newline, because substr runs through the
                           // '\n' found at position to.
                           lines += " " + in.substr(from, to - from + 1);
                           from = to + 1;
                         }
                         return lines;
                       }() +
                       "  </Pathnode>\n </Pathnode>\n"));
  }
}

TEST_F(BackupTest, ReadingRules) {
  Load(R"(<Model name="R"><Node name="a"/><Node name="b"/><Node name="c"/>
          <Node name="p"><Node name="p1"/><Node name="p2"/></Node></Model>)");
  struct Case {
    const char* name;
    const char* pathnodes;  // inside CollectionBackup
    const char* selection;
  };
  const Case cases[] = {
      {"positions order the list",
       R"(<Pathnode id="R"><Pathnode id="a" loc="1"/><Pathnode id="b" loc="0"/></Pathnode>)",
       "R.b R.a"},
      {"without positions: leaves in document order, not their parent",
       R"(<Pathnode id="R"><Pathnode id="a"/><Pathnode id="b"/></Pathnode>)", "R.a R.b"},
      {"positioned elements stay selected with children",
       R"(<Pathnode id="R" loc="0"><Pathnode id="p" loc="1"><Pathnode id="p1" loc="2"/>
          </Pathnode></Pathnode>)",
       "R R.p R.p.p1"},
      {"the later of two equal positions goes first",
       R"(<Pathnode id="R"><Pathnode id="a" loc="0"/><Pathnode id="b" loc="1"/>
          <Pathnode id="c" loc="1"/></Pathnode>)",
       "R.a R.c R.b"},
      {"a positioned element goes in front of an unpositioned one",
       R"(<Pathnode id="R"><Pathnode id="a" loc="0"/><Pathnode id="b"/>
          <Pathnode id="c" loc="5"/></Pathnode>)",
       "R.a R.c R.b"},
      {"unless the unpositioned one is first",
       R"(<Pathnode id="R"><Pathnode id="b"/><Pathnode id="a" loc="0"/></Pathnode>)",
       "R.b R.a"},
      {"a position that is no number counts as 0",
       R"(<Pathnode id="R"><Pathnode id="a" loc="1"/><Pathnode id="b" loc="x"/></Pathnode>)",
       "R.b R.a"},
      {"loc -1 is not selected",
       R"(<Pathnode id="R"><Pathnode id="a" loc="-1"/><Pathnode id="b"/></Pathnode>)", "R.b"},
      {"names are matched exactly",
       R"(<Pathnode id="R"><Pathnode id="A" loc="0"/><Pathnode id="b" loc="1"/></Pathnode>)",
       "<none> R.b"},
      {"other elements and text are passed over",
       R"(<Pathnode id="R">text<Other><Pathnode id="a" loc="0"/></Other>
          <pathnode id="c" loc="0"/><Pathnode id="b" loc="1"/></Pathnode>)",
       "R.b"},
      {"no Pathnode", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case restores into a new, empty collection.
    CollectionPtr c = Restored(Document(k.pathnodes));
    EXPECT_EQ(Selection(*c), k.selection);
  }
}

TEST_F(BackupTest, RestoreReplacesTheContent) {
  Load(R"(<Model name="R"><Node name="a"/><Node name="b"/><Node name="c"/></Model>)");
  CollectionPtr c = Of({"a", "b", ""});
  IteratorPtr anchor = At("");
  // Restoring into a collection that already holds a, b and the root drops all three and keeps
  // only what the text selects.
  EXPECT_EQ(c->Restore(anchor.get(), Document(R"(<Pathnode id="R"><Pathnode id="c" loc="0"/>
      </Pathnode>)").c_str()), 0);
  EXPECT_EQ(Selection(*c), "R.c");
  EXPECT_EQ(c->GetCount(), 1);

  // A later top-level Pathnode replaces the tree read before it, with its selections.
  EXPECT_EQ(c->Restore(anchor.get(), Document(R"(<Pathnode id="R"><Pathnode id="a" loc="0"/>
      <Pathnode id="b" loc="1"/></Pathnode><Pathnode id="R"><Pathnode id="c" loc="3"/>
      <Pathnode id="b"/></Pathnode>)").c_str()), 0);
  // Only the second top-level Pathnode counts: c (loc 3) comes before the unpositioned b, and a
  // from the first tree is gone, as IndexOf's -1 confirms.
  EXPECT_EQ(Selection(*c), "R.c R.b");
  EXPECT_EQ(c->GetCount(), 2);
  IteratorPtr a = At("a");
  EXPECT_EQ(c->IndexOf(a.get()), -1);
}

TEST_F(BackupTest, AnAnchorBelowTheTopAnchorsAtTheTop) {
  Load(R"(<Model name="R"><Node name="a"><Node name="b"/></Node></Model>)");
  CollectionPtr c = Empty();
  IteratorPtr deep = At("a.b");
  // Although the anchor is a.b, reading starts from the model's top. The top Pathnode's id
  // "ignored" is not matched against the root's name, yet R.a.b is still selected.
  EXPECT_EQ(c->Restore(deep.get(), Document(R"(<Pathnode id="ignored"><Pathnode id="a">
      <Pathnode id="b" loc="0"/></Pathnode></Pathnode>)").c_str()), 0);
  EXPECT_EQ(Selection(*c), "R.a.b");
}

TEST_F(BackupTest, TextThatIsNotABackupChangesNothing) {
  Load(R"(<Model name="R"><Node name="a"/></Model>)");
  struct Case {
    const char* text;
    int status;
  };
  // SAX_MALFORMED covers text that is not well-formed XML: empty text, unclosed or extra elements,
  // a duplicate attribute or an undefined entity. SAX_WRONG_DOCUMENT covers well-formed text whose
  // document element is not exactly CollectionBackup.
  const Case cases[] = {
      {"", SAX_MALFORMED},
      {"not xml", SAX_MALFORMED},
      {"<CollectionBackup>", SAX_MALFORMED},
      {"<CollectionBackup><Pathnode id=\"R\"><Pathnode id=\"a\" loc=\"0\"/></CollectionBackup>",
       SAX_MALFORMED},
      {"<CollectionBackup><Pathnode id=\"R\" loc=\"0\"/></CollectionBackup><more/>",
       SAX_MALFORMED},
      {"<CollectionBackup><Pathnode id=\"R\" loc=\"0\" loc=\"1\"/></CollectionBackup>",
       SAX_MALFORMED},
      {"<CollectionBackup><Pathnode id=\"&undefined;\"/></CollectionBackup>", SAX_MALFORMED},
      // Well-formed documents of other kinds: a model, a selection, other letter case.
      {"<Model name=\"R\"><Node name=\"a\"/></Model>", SAX_WRONG_DOCUMENT},
      {"<?xml version=\"1.0\"?><Selection><Items><Item><Path>a</Path></Item></Items></Selection>",
       SAX_WRONG_DOCUMENT},
      {"<collectionbackup><Pathnode id=\"R\" loc=\"0\"/></collectionbackup>", SAX_WRONG_DOCUMENT},
      {"<Pathnode id=\"R\" loc=\"0\"/>", SAX_WRONG_DOCUMENT},
  };
  IteratorPtr anchor = At("");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    CollectionPtr c = Of({"a"});
    // The backup taken before the refused restore must equal the one taken after it, which proves
    // the content is unchanged and not just the selection.
    const std::string before = BackupOf(*c);
    EXPECT_EQ(c->Restore(anchor.get(), k.text), k.status);
    EXPECT_EQ(Selection(*c), "R.a") << "a refused text leaves the collection as it was";
    EXPECT_EQ(BackupOf(*c), before);
    // Also a collection without elements keeps its (lack of) root.
    CollectionPtr empty = Empty();
    EXPECT_EQ(empty->Restore(anchor.get(), k.text), k.status);
    // A collection that had no elements still has no root after the refused text.
    EXPECT_EQ(empty->CreateRootIterator(), nullptr);
  }
  // Arguments that cannot be read from change nothing.
  CollectionPtr c = Of({"a"});
  // A null anchor or null text is refused before any parsing, and the selection stays as it was.
  EXPECT_EQ(c->Restore(nullptr, "<CollectionBackup/>"), SAX_INVALID_ARGUMENT);
  EXPECT_EQ(c->Restore(anchor.get(), nullptr), SAX_INVALID_ARGUMENT);
  EXPECT_EQ(Selection(*c), "R.a");
}

TEST_F(BackupTest, DeepNestingIsRefusedWithoutCrash) {
  Load(R"(<Model name="R"/>)");
  // Far more nesting than the reader allows; it must answer SAX_TOO_DEEP, not fail on stack depth,
  // and select nothing.
  constexpr int kDepth = 100000;
  std::string text = "<CollectionBackup>";
  for (int i = 0; i < kDepth; ++i) text += "<Pathnode id=\"n\">";
  for (int i = 0; i < kDepth; ++i) text += "</Pathnode>";
  text += "</CollectionBackup>";
  CollectionPtr c = Empty();
  IteratorPtr anchor = At("");
  EXPECT_EQ(c->Restore(anchor.get(), text.c_str()), SAX_TOO_DEEP);
  EXPECT_EQ(c->GetCount(), 0);
}

TEST_F(BackupTest, DeepCollectionsRoundTrip) {
  // As deep as the reader accepts: the document element and the root element take two levels.
  constexpr int kDepth = SAXContentHandlerImpl::kMaxDepth - 2;
  std::string model = "<Model name=\"R\">";
  for (int i = 0; i < kDepth; ++i) model += "<Node name=\"n\">";
  for (int i = 0; i < kDepth; ++i) model += "</Node>";
  model += "</Model>";
  Load(model);
  IteratorPtr it(CreateBaseFIIterator(Model().Root(), true));
  // Descends to the deepest node, whose depth must be kDepth.
  while (it->MoveToFirstChild()) {
  }
  ASSERT_EQ(it->Depth(), kDepth);
  CollectionPtr c = Empty();
  {
    CollectionIteratorPtr at(c->CreateIterator());
    // Only the deepest node is selected, so every ancestor is written as a nested Pathnode without
    // loc.
    at->Insert(it.get(), 1);
  }
  const std::string text = BackupOf(*c);
  // Indentation stops growing after 33 blanks, so the text stays linear in the depth.
  EXPECT_NE(text.find("\n" + std::string(33, ' ') + "<Pathnode id=\"n\" loc=\"0\"/>\n"),
            std::string::npos);
  // No run of 34 blanks appears anywhere, so indentation is capped at 33 blanks.
  EXPECT_EQ(text.find(std::string(34, ' ')), std::string::npos);
  CollectionPtr back = Restored(text);
  EXPECT_EQ(BackupOf(*back), text);
  // The deepest node is found at index 0 both right after the restore and after a Refresh.
  EXPECT_EQ(back->IndexOf(it.get()), 0);
  back->Refresh();
  EXPECT_EQ(back->IndexOf(it.get()), 0);
}

TEST_F(BackupTest, LargeDocumentsAreRead) {
  Load(R"(<Model name="R"><Node name="e7"/></Model>)");
  constexpr int kCount = 200000;  // about 10 MB of text
  std::string text = "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n <Pathnode id=\"R\">\n";
  for (int i = 0; i < kCount; ++i) {
    // Because 7919 shares no factor with 200000, the locs form a permutation of 0 to 199999, so no
    // two positions are equal. The product i * 7919 stays below 2^31, so it fits in an int.
    text += "  <Pathnode id=\"element-with-a-long-name-" + std::to_string(i) + "\" loc=\"" +
            std::to_string((i * 7919) % kCount) + "\"/>\n";
  }
  text += " </Pathnode>\n</CollectionBackup>\n";
  // Confirms the text really exceeds 10 MiB before reading it.
  ASSERT_GT(text.size(), 10u << 20);
  CollectionPtr c = Restored(text);
  EXPECT_EQ(c->GetCount(), kCount);
}

}  // namespace
}  // namespace colltest
