// Backup and selection documents at and past the reader's limits, hostile documents, and
// backups whose selected nodes vanished: what is written must read back as the same collection.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n";
constexpr const char* kEnd = "</CollectionBackup>\n";

class BackupHardeningTest : public CollectionTest {
 protected:
  int RestoreInto(FICollection& c, const std::string& text) {
    IteratorPtr anchor = At("");
    return c.Restore(anchor.get(), text.c_str());
  }
};

// A found element none of whose descendants is written any more (their nodes were renamed
// away) was written as an empty element, which reads back as a selected one: the restored
// collection selected a node nobody had selected.
TEST_F(BackupHardeningTest, ElementsLeftEmptyByVanishedNodesAreNotWritten) {
  Load(R"(<Model name="R"><Node name="P"><Node name="x"/>
            <Node name="y"><Node name="q"/><Node name="r"/></Node></Node></Model>)");
  std::string before;
  {
    CollectionPtr c = Of({"P.y.q", "P.y.r"});
    before = BackupOf(*c);
  }
  ASSERT_TRUE(Model().Rename(Model().Find("P.y.q"), "Q"));
  ASSERT_TRUE(Model().Rename(Model().Find("P.y.r"), "S"));

  CollectionPtr restored = Empty();
  ASSERT_EQ(RestoreInto(*restored, before), 0);
  const std::string written = BackupOf(*restored);
  EXPECT_EQ(written, std::string(kHeader) + kEnd);

  CollectionPtr again = Empty();
  ASSERT_EQ(RestoreInto(*again, written), 0);
  EXPECT_EQ(Selection(*again), "");
  EXPECT_EQ(BackupOf(*again), written);

  // A selected sibling keeps its ancestors; only the emptied branch goes.
  ASSERT_TRUE(Model().Rename(Model().Find("P.y.Q"), "q"));
  CollectionPtr partly = Empty();
  ASSERT_EQ(RestoreInto(*partly, before), 0);
  EXPECT_EQ(BackupOf(*partly),
            std::string(kHeader) +
                " <Pathnode id=\"R\">\n  <Pathnode id=\"P\">\n   <Pathnode id=\"y\">\n"
                "    <Pathnode id=\"q\" loc=\"0\"/>\n   </Pathnode>\n  </Pathnode>\n"
                " </Pathnode>\n" +
                kEnd);
}

// A selected element whose children all vanished is written as an element without children,
// the way it reads back, so that a backup of the restored collection is the same text.
TEST_F(BackupHardeningTest, SelectedElementsLeftEmptyAreWrittenClosed) {
  Load(R"(<Model name="R"><Node name="C"/></Model>)");
  CollectionPtr restored = Empty();
  ASSERT_EQ(RestoreInto(*restored,
                        "<CollectionBackup><Pathnode id=\"R\"><Pathnode id=\"C\" "
                        "loc=\"1\"><Pathnode id=\"F\" loc=\"0\"/></Pathnode>"
                        "</Pathnode></CollectionBackup>"),
            0);
  const std::string written = BackupOf(*restored);
  EXPECT_EQ(written, std::string(kHeader) +
                         " <Pathnode id=\"R\">\n  <Pathnode id=\"C\" loc=\"1\"/>\n </Pathnode>\n" +
                         kEnd);
  CollectionPtr again = Empty();
  ASSERT_EQ(RestoreInto(*again, written), 0);
  EXPECT_EQ(Selection(*again), "R.C");
}

// The same for an element read with loc -1 and nothing inside: not selected, so not written.
TEST_F(BackupHardeningTest, UnselectedLeavesAreNotWritten) {
  Load(R"(<Model name="R"><Node name="E"><Node name="C"/><Node name="F"/></Node></Model>)");
  CollectionPtr restored = Empty();
  ASSERT_EQ(RestoreInto(*restored,
                        "<CollectionBackup><Pathnode id=\"R\"><Pathnode id=\"E\">"
                        "<Pathnode id=\"C\" loc=\"0\"/><Pathnode id=\"F\" loc=\"-1\"/>"
                        "</Pathnode></Pathnode></CollectionBackup>"),
            0);
  EXPECT_EQ(Selection(*restored), "R.E.C");
  const std::string written = BackupOf(*restored);
  CollectionPtr again = Empty();
  ASSERT_EQ(RestoreInto(*again, written), 0);
  EXPECT_EQ(Selection(*again), "R.E.C");
  EXPECT_EQ(BackupOf(*again), written);
}

// "<open>" repeated, then the matching "</close>"s, inside prefix and suffix.
std::string Nest(const std::string& prefix, const std::string& open, const std::string& close,
                 int levels, const std::string& suffix) {
  std::string text = prefix;
  text.reserve(prefix.size() + suffix.size() + (open.size() + close.size()) * levels);
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text + suffix;
}

std::string Laughs(const std::string& element, const std::string& inside) {
  std::string doc = "<!DOCTYPE " + element + " [<!ENTITY l0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    std::string value;
    for (int k = 0; k < 10; ++k) value += "&l" + std::to_string(i - 1) + ";";
    doc += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
  }
  return doc + "]>" + inside;
}

// Documents nested to the reader's limit are read; one level more, or a million, is refused
// and leaves nothing behind. The document element counts as the first level.
TEST_F(BackupHardeningTest, NestingAtAndPastTheLimit) {
  Load(R"(<Model name="R"/>)");
  constexpr int kMax = SAXContentHandlerImpl::kMaxDepth;
  IteratorPtr base = At("");
  for (int depth : {kMax - 1, kMax, kMax + 1, 1000000}) {
    SCOPED_TRACE(depth);
    const bool readable = depth <= kMax;
    // CollectionBackup, then Pathnode elements.
    const std::string backup = Nest("<CollectionBackup>", "<Pathnode id=\"R\">", "</Pathnode>",
                                    depth - 1, "</CollectionBackup>");
    CollectionPtr c = Of({});
    EXPECT_EQ(RestoreInto(*c, backup), readable ? 0 : SAX_TOO_DEEP);
    // Only the top element is found again (the model has nothing below its root); none of
    // the nested ones is selected.
    EXPECT_EQ(c->GetCount(), readable ? 1 : 0);
    // Selection, Items, Item, Path, then elements that nobody takes.
    const std::string selection = Nest("<Selection><Items><Item><Path>", "<x>", "</x>", depth - 4,
                                       "</Path></Item></Items></Selection>");
    CollectionPtr loaded(CreateFICollectionFromXelcf(base.get(), selection.c_str()));
    EXPECT_EQ(loaded != nullptr, readable);
  }
}

TEST_F(BackupHardeningTest, EntityExpansionIsRefused) {
  Load(R"(<Model name="R"><Node name="a"/></Model>)");
  IteratorPtr base = At("");
  CollectionPtr c = Of({"a"});
  EXPECT_EQ(RestoreInto(*c, Laughs("CollectionBackup",
                                   "<CollectionBackup><Pathnode id=\"&l9;\"/></CollectionBackup>")),
            SAX_MALFORMED);
  EXPECT_EQ(Selection(*c), "R.a") << "a refused text leaves the collection as it was";
  CollectionPtr loaded(CreateFICollectionFromXelcf(
      base.get(),
      Laughs("Selection", "<Selection><Items><Item><Path>&l9;</Path></Item></Items></Selection>")
          .c_str()));
  EXPECT_EQ(loaded, nullptr);
}

// Ten megabytes of backup in the shapes that would make reading quadratic if each element were
// placed by a walk from the front of the list: positions ascending, all equal, and none; and
// long chains of unselected elements.
TEST_F(BackupHardeningTest, TenMegabyteBackupsInEveryShape) {
  Load(R"(<Model name="R"><Node name="e7"/></Model>)");
  constexpr int kCount = 200000;
  auto flat = [](const std::function<std::string(int)>& loc) {
    std::string text = std::string(kHeader) + " <Pathnode id=\"R\">\n";
    for (int i = 0; i < kCount; ++i) {
      text +=
          "  <Pathnode id=\"element-with-a-long-name-" + std::to_string(i) + "\"" + loc(i) + "/>\n";
    }
    return text + " </Pathnode>\n" + kEnd;
  };
  struct Case {
    const char* name;
    std::string text;
    int count;
  };
  std::string chains = "<CollectionBackup><Pathnode id=\"R\">";
  int chainCount = 0;
  while (chains.size() < (10u << 20)) {
    // 5,000 unselected levels with one selected element at the bottom.
    for (int i = 0; i < 5000; ++i) chains += "<Pathnode id=\"a-long-name-for-an-unselected-one\">";
    chains += "<Pathnode id=\"e7\" loc=\"0\"/>";
    for (int i = 0; i < 5000; ++i) chains += "</Pathnode>";
    ++chainCount;
  }
  chains += "</Pathnode></CollectionBackup>";
  const Case cases[] = {
      {"ascending", flat([](int i) { return " loc=\"" + std::to_string(i) + "\""; }), kCount},
      {"equal", flat([](int) { return std::string(" loc=\"7\""); }), kCount},
      {"none", flat([](int) { return std::string(); }), kCount},
      {"chains", chains, chainCount},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_GT(k.text.size(), 9u << 20);
    CollectionPtr c = Empty();
    ASSERT_EQ(RestoreInto(*c, k.text), 0);
    EXPECT_EQ(c->GetCount(), k.count);
  }
}

}  // namespace
}  // namespace colltest
