// Path trees and expressions under stress: teardown when memory has run out, nesting at the
// limit and far past it, and expressions of ten megabytes.
#include <gtest/gtest.h>

#include <string>

#include "PathTestSupport.h"
#include "support/AllocationCounter.h"

using fi::core::FIPathNode;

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
    testsupport::NoMemory noMemory;
    DeleteFIPath(tree);
    EXPECT_EQ(noMemory.Attempts(), 0u);
  }
}

// The nesting depth of a parsed tree, following each step's first condition.
int NestingDepth(const FIPathNode* node) {
  int depth = 0;
  while (!node->GetConditions().empty()) {
    node = node->GetConditions().front().condition->GetPath();
    ++depth;
  }
  return depth;
}

// A million levels are refused like one too many: parsing stops at the limit, keeping what it
// built, without going deeper into the call stack.
TEST(PathHardening, MillionLevelsOfNestingAreRefused) {
  constexpr int kLevels = 1000000;
  std::string path;
  path.reserve(kLevels * 3 + 1);
  for (int i = 0; i < kLevels; ++i) path += "a[";
  path += "b";
  path.append(kLevels, ']');
  pathtest::Parsed parsed = pathtest::ParseText(path);
  const std::string message = parsed.error.c_str();
  EXPECT_EQ(message.rfind("Parse error, conditions nested too deep in: ", 0), 0u);
  EXPECT_EQ(message.size(),
            std::string("Parse error, conditions nested too deep in: ").size() + path.size());
  EXPECT_EQ(NestingDepth(parsed.Root()), fi::core::kMaxConditionDepth);
}

// Ten megabytes in one name, in quotes, and as brackets only: one step, one step, refused.
TEST(PathHardening, TenMegabyteExpressions) {
  const std::size_t kSize = std::size_t{10} << 20;
  const std::string name(kSize, 'n');
  pathtest::Parsed plain = pathtest::ParseText(name);
  EXPECT_TRUE(plain.error.IsNull());
  EXPECT_EQ(plain.Root()->GetName().size(), kSize);
  EXPECT_EQ(plain.Root()->GetNext(), nullptr);

  pathtest::Parsed quoted = pathtest::ParseText("\"" + std::string(kSize, '.') + "\"(uom)");
  EXPECT_TRUE(quoted.error.IsNull());
  EXPECT_EQ(quoted.Root()->GetName().size(), kSize);
  EXPECT_STREQ(quoted.Root()->GetArgument().c_str(), "uom");

  pathtest::Parsed brackets = pathtest::ParseText(std::string(kSize, '['));
  EXPECT_FALSE(brackets.error.IsNull());
  EXPECT_EQ(NestingDepth(brackets.Root()), fi::core::kMaxConditionDepth);
}

}  // namespace
