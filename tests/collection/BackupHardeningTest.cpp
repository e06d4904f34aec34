// Backup and selection documents at and past the reader's limits, hostile documents, and
// backups whose selected nodes vanished: what is written must read back as the same collection.
#include <gtest/gtest.h>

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
                " </Pathnode>\n" + kEnd);
}

// The same for an element read with loc -1 and nothing inside: not selected, so not written.
TEST_F(BackupHardeningTest, UnselectedLeavesAreNotWritten) {
  Load(R"(<Model name="R"><Node name="E"><Node name="C"/><Node name="F"/></Node></Model>)");
  CollectionPtr restored = Empty();
  ASSERT_EQ(RestoreInto(*restored, "<CollectionBackup><Pathnode id=\"R\"><Pathnode id=\"E\">"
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

}  // namespace
}  // namespace colltest
