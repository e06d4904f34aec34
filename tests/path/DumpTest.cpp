// FIPath::Dump: the exact lines a tree writes to the debug output.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PathTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The capture is created after parsing, so it holds only the lines Dump writes, and they are
// copied out before the capture is destroyed.
Lines DumpOf(const char* path, int indent) {
  pathtest::Parsed parsed = pathtest::ParseText(path);
  EXPECT_TRUE(parsed.error.IsNull()) << parsed.error.c_str();
  pathtest::DebugCapture capture;
  parsed.tree->Dump(indent);
  return capture.Lines();
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(Dump, WritesOneLinePerPiece) {
  struct Case {
    const char* path;
    int indent;
    Lines lines;
  };
  // Traced for "a[b=1].c" at 0: a step is written at the current indent, its condition operator,
  // "=" and brackets at indent+2, the condition's path and value at indent+3, and the following
  // step at indent+1. A nested condition starts again from its path's indent (b at 3, its "&" at
  // 5). A negative indent behaves as 0, and an empty path writes one empty line.
  const Case cases[] = {
      {"a[b=1].c", 0, {"a\n", "  &\n", "  [\n", "   b\n", "  =\n", "   1\n", "  ]\n", " c\n"}},
      {"x|![y.z]&[w]",
       2,
       {"  x\n", "    |\n", "    !\n", "    [\n", "     y\n", "      z\n", "    ]\n", "    &\n",
        "    [\n", "     w\n", "    ]\n"}},
      {"a[b[c=1]]",
       0,
       {"a\n", "  &\n", "  [\n", "   b\n", "     &\n", "     [\n", "      c\n", "     =\n",
        "      1\n", "     ]\n", "  ]\n"}},
      // Count, argument, quote and variable marks are not shown.
      {"'%a#2.b#%n(uom)", 1, {" a\n", "  b\n"}},
      {"", 0, {"\n"}},
      {".a", 0, {"\n", " a\n"}},
      {"a[b(uom)=\"x y\"]", 0, {"a\n", "  &\n", "  [\n", "   b\n", "  =\n", "   x y\n", "  ]\n"}},
      // Indentation is drawn from at most 49 blanks.
      {"a", 1000, {Blanks(49) + "a\n"}},
      {"a", INT_MAX, {Blanks(49) + "a\n"}},
      {"a[b].c",
       48,
       {Blanks(48) + "a\n", Blanks(48) + "  &\n", Blanks(48) + "  [\n", Blanks(49) + "b\n",
        Blanks(48) + "  ]\n", Blanks(49) + "c\n"}},
      {"a", -5, {"a\n"}},
  };
  // Both the path and the indent are traced, because several cases share a path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SCOPED_TRACE(c.indent);
    EXPECT_EQ(DumpOf(c.path, c.indent), c.lines);
  }
}

// Each further step is indented one blank more than the one before: s0 through s48 get i blanks,
// and s49 through s59 stay at 49.
TEST(Dump, IndentationStopsGrowingAt49Blanks) {
  std::string path = "s0";
  for (int i = 1; i < 60; ++i) path += ".s" + std::to_string(i);
  const Lines lines = DumpOf(path.c_str(), 0);
  ASSERT_EQ(lines.size(), 60u);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[static_cast<std::size_t>(i)],
              Blanks(i < 49 ? i : 49) + "s" + std::to_string(i) + "\n");
  }
}

// The seven lines are name, "&", "[", b, "=", value and "]". The 10000-character name and the
// 5000-character value are written unshortened, with the value at 40+3 blanks.
TEST(Dump, LongNamesAndValuesAreWrittenWhole) {
  const std::string name(10000, 'n');
  const std::string value(5000, 'v');
  const std::string path = name + "[b=" + value + "]";
  const Lines lines = DumpOf(path.c_str(), 40);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Blanks(40) + name + "\n");
  EXPECT_EQ(lines[3], Blanks(43) + "b\n");
  EXPECT_EQ(lines[5], Blanks(40) + "   " + value + "\n");
}

}  // namespace
