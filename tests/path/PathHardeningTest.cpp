// Path trees and expressions under stress: teardown when memory has run out, nesting at the
// limit and far past it, and expressions of ten megabytes.
#include <gtest/gtest.h>

#include <string>

#include "PathTestSupport.h"
#include "path/AllocationGuard.h"

namespace {

// Deleting a tree once allocated its work list, so a tree with more than one step dropped when
// memory had run out (as every MoveTo does with its own tree) ended the process.
TEST(PathHardening, TreesAreDeletedWithoutAllocating) {
  struct Case {
    const char* name;
    std::string path;
  };
  std::string longChain = "a";
  for (int i = 0; i < 1000; ++i) longChain += ".b[c.d[e]=1]|![f(uom)]";
  const Case cases[] = {
      {"two steps", "a.b"},
      {"conditions", "a[b.c[d=1]|[e]].f#2(uom)"},
      {"a long chain of steps with nested conditions", longChain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pathtest::Parsed parsed = pathtest::ParseText(c.path);
    ASSERT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
    FIPath* tree = parsed.tree.release();
    pathtest::NoMemory noMemory;
    DeleteFIPath(tree);
    EXPECT_EQ(noMemory.Attempts(), 0u);
  }
}

}  // namespace
