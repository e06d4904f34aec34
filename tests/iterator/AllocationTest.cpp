// What evaluation allocates: a path's parse and the host's cursors, nothing per condition or
// per level beyond them.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"
#include "path/FIPathNode.h"
#include "support/AllocationCounter.h"

using fi::core::FIPathNode;

namespace itertest {
namespace {

using testsupport::AllocationWatch;

class AllocationTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }

  // What parsing the text into a tree on the stack and releasing it allocate, as MoveTo does.
  static std::size_t ParseAllocations(const std::string& text) {
    AllocationWatch watch;
    {
      FIParser parser;
      parser = text;
      FIPathNode root;
      FIAttribute error;
      EXPECT_TRUE(fi::core::ParseStep(parser, root, error));
    }
    return watch.Made();
  }
};

TEST_F(AllocationTest, MoveToAllocatesItsParseAndOneHostCursorPerLevel) {
  IteratorPtr it = Fresh();
  ASSERT_TRUE(it->MoveTo("A[B=b2].y"));  // the host builds its name index on first use
  ASSERT_TRUE(it->MoveTo(""));

  // The host may recycle the memory of the cursors it frees: every count is taken after the
  // same walk has been made once, so that it finds what it recycles.
  std::size_t perDescent = 0;
  for (int run = 0; run < 2; ++run) {
    IteratorPtr probe = Fresh();
    AllocationWatch watch;
    ASSERT_TRUE(probe->MoveToFirstChild());
    perDescent = watch.Made();  // the host's cursor over the children (0 when recycled)
    ASSERT_TRUE(probe->MoveToParent());
  }

  struct Case {
    const char* path;
    std::size_t descents;  // levels entered, counting those of conditions
    bool parsed;           // plain names are walked without a parse
  };
  const Case cases[] = {
      {"A", 1, false},
      {"A.B", 2, false},
      {"A[x]", 2, true},
      {"A[x=5].B", 3, true},
      {"A[y]|[x].B", 4, true},  // the first A fails [y] and passes [x]
      {"A[B=b2].y", 4, true},   // the first A fails, the second passes
      {"*#2", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(Fresh()->MoveTo(c.path));
    IteratorPtr walker = Fresh();
    const std::size_t parse = c.parsed ? ParseAllocations(c.path) : 0;
    AllocationWatch watch;
    ASSERT_TRUE(walker->MoveTo(c.path));
    EXPECT_EQ(watch.Made(), parse + c.descents * perDescent);
  }
}

}  // namespace
}  // namespace itertest
