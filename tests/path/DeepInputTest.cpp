// Long chains and deep nesting: parsed, dumped and deleted without exhausting the call stack.
#include <gtest/gtest.h>

#include <string>

#include "PathTestSupport.h"

using fi::core::FIPathNode;

namespace {

constexpr int kSteps = 100000;
const char* const kTooDeep = "Parse error, conditions nested too deep in: ";

// "a[a[...a[b]...]]" with the given number of nested conditions.
std::string Nested(int depth) {
  std::string path;
  for (int i = 0; i < depth; ++i) path += "a[";
  path += "b";
  path.append(static_cast<std::size_t>(depth), ']');
  return path;
}

// The number of condition levels below node, following each step's first condition.
int NestingDepth(const FIPathNode* node) {
  int depth = 0;
  while (!node->GetConditions().empty()) {
    node = node->GetConditions().front().condition->GetPath();
    ++depth;
  }
  return depth;
}

TEST(DeepInput, ChainOfAHundredThousandSteps) {
  std::string path = "a";
  for (int i = 1; i < kSteps; ++i) path += ".a";
  pathtest::Parsed parsed = pathtest::ParseText(path);
  ASSERT_TRUE(parsed.error.IsNull());

  int steps = 0;
  for (FIPath* step = parsed.tree.get(); step; step = step->GetNext()) ++steps;
  EXPECT_EQ(steps, kSteps);

  pathtest::DebugCapture capture;
  parsed.tree->Dump(0);
  ASSERT_EQ(capture.Lines().size(), static_cast<std::size_t>(kSteps));
  EXPECT_EQ(capture.Lines().back(), std::string(49, ' ') + "a\n");
  // The tree goes with parsed, through DeleteFIPath.
}

TEST(DeepInput, NestingUpToTheLimitIsAccepted) {
  for (int depth : {fi::core::kMaxConditionDepth - 1, fi::core::kMaxConditionDepth}) {
    SCOPED_TRACE(depth);
    pathtest::Parsed parsed = pathtest::ParseText(Nested(depth));
    EXPECT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
    EXPECT_EQ(NestingDepth(parsed.Root()), depth);

    pathtest::DebugCapture capture;
    parsed.tree->Dump(0);
    // Per level: the name, the And line and both bracket lines; then the innermost name.
    EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(4 * depth + 1));
  }
}

TEST(DeepInput, NestingPastTheLimitIsAParseError) {
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"one level too many", Nested(fi::core::kMaxConditionDepth + 1)},
      {"a hundred thousand levels", Nested(kSteps)},
      {"a hundred thousand open brackets", std::string(kSteps, '[')},
      {"negated and unclosed",
       [] {
         std::string path;
         for (int i = 0; i < kSteps; ++i) path += "x&![";
         return path;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pathtest::Parsed parsed = pathtest::ParseText(c.path);
    EXPECT_EQ(std::string(parsed.error.c_str()), kTooDeep + c.path);
    // The levels parsed before the error stay in the tree and are deleted with it.
    EXPECT_EQ(NestingDepth(parsed.Root()), fi::core::kMaxConditionDepth);
  }
}

TEST(DeepInput, WideAndLongConditions) {
  struct Case {
    const char* name;
    std::string path;
    std::size_t conditions;
  };
  std::string many = "a";
  for (int i = 0; i < kSteps; ++i) many += "|[b=1]";
  std::string longSubPath = "a[b";
  for (int i = 0; i < kSteps; ++i) longSubPath += ".b";
  longSubPath += "=1]";
  const Case cases[] = {
      {"a hundred thousand conditions on one step", many, static_cast<std::size_t>(kSteps)},
      {"a condition with a hundred-thousand-step sub-path", longSubPath, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pathtest::Parsed parsed = pathtest::ParseText(c.path);
    EXPECT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
    EXPECT_EQ(parsed.Root()->GetConditions().size(), c.conditions);
  }
}

}  // namespace
