// Instance-counter prints and the display tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FIFoundation.h"
#include "support/DebugCapture.h"

namespace {

using testsupport::DebugCapture;

// DebugCapture records the debug output line by line; the five counters must print in this order,
// all at zero.
TEST(IterPrint, WritesFiveZeroLinesInOrder) {
  DebugCapture capture;
  IterPrint();
  const std::vector<std::string> expected = {
      "  FIIterator: count: 0, total: 0\n",
      "  FICollectionBase: count: 0, total: 0\n",
      "  FICollectionIteratorBase: count: 0, total: 0\n",
      "  FICollectionElement: count: 0, total: 0\n",
      "  FIAppContext: count: 0, total: 0\n",
  };
  EXPECT_EQ(capture.Lines(), expected);
}

TEST(FIBPrint, IndentsTheLabelAndReportsTheIteratorPair) {
  struct Case {
    const char* label;
    unsigned indent;
    std::string expected;
  };
  // The prefix is two blanks plus indent: 0 gives 2 blanks, 3 gives 5, 11 gives 13 (twelve blanks
  // and then the one inside the string).
  const Case cases[] = {
      {"X", 0, "  X: count: 0, total: 0\n"},
      {"X", 3, "     X: count: 0, total: 0\n"},
      {"Walk", 11, std::string(12, ' ') + " Walk: count: 0, total: 0\n"},
      // Above 11 the indentation is clamped to the buffer's 11 blanks.
      {"Walk", 400, std::string(12, ' ') + " Walk: count: 0, total: 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indent);
    DebugCapture capture;
    FIBPrint(c.label, c.indent);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], c.expected);
  }
}

TEST(FIBPrint, CutsALabelLongerThanTheLineBuffer) {
  DebugCapture capture;
  // With an indent of 2 the line starts with four blanks; the 1000-character label is cut so the
  // whole line, newline included, is 255 characters.
  const std::string label(1000, 'L');
  FIBPrint(label.c_str(), 2);
  ASSERT_EQ(capture.Lines().size(), 1u);
  const std::string& line = capture.Lines()[0];
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 5), "    L");
  EXPECT_EQ(line.back(), '\n');
}

TEST(FIDisplayTables, KeepsTwoIndependentTables) {
  FIDisplayTables tables;
  EXPECT_EQ(tables.GetA(5), 0u);
  EXPECT_TRUE(tables.SetA(10, 5));
  EXPECT_TRUE(tables.SetB(20, -5));
  EXPECT_EQ(tables.GetA(5), 10u);
  EXPECT_EQ(tables.GetB(5), 0u) << "a key set in table A only";
  EXPECT_EQ(tables.GetA(-5), 0u) << "a key set in table B only";
  EXPECT_EQ(tables.GetB(-5), 20u);
  EXPECT_TRUE(tables.SetA(11, 5));
  EXPECT_EQ(tables.GetA(5), 11u) << "the second value replaces the first";
  // The extremes: the largest unsigned value under INT_MIN, spelled -2147483647 - 1 so the literal
  // stays an int.
  EXPECT_TRUE(tables.SetA(0xFFFFFFFFu, -2147483647 - 1));
  EXPECT_EQ(tables.GetA(-2147483647 - 1), 0xFFFFFFFFu);
}

TEST(FIDisplayTables, CopiesStartEmpty) {
  FIDisplayTables tables;
  tables.SetA(1, 1);
  // Neither copy construction nor assignment carries table contents: the copy reads 0 for key 1,
  // and after assignment tables keeps A(1) = 1 and lacks the copy's B(2).
  FIDisplayTables copy(tables);
  EXPECT_EQ(copy.GetA(1), 0u);
  copy.SetB(2, 2);
  tables = copy;
  EXPECT_EQ(tables.GetA(1), 1u) << "assignment leaves the target's tables alone";
  EXPECT_EQ(tables.GetB(2), 0u);
}

}  // namespace
