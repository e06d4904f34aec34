// Inputs that once overflowed or were cut: long node names, very long paths, deeply nested
// conditions and very deep models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FIMatches.h"
#include "IteratorTestSupport.h"
#include "path/FIPathNode.h"

namespace itertest {
namespace {

class DeepInputTest : public ModelTest {};

TEST_F(DeepInputTest, LongNamesCompareWhole) {
  const std::string longName(300, 'n');
  const std::string prefix = longName.substr(0, 199);
  Load("<Model name=\"R\"><Node name=\"start\"/><Node name=\"" + longName +
       "\" value=\"first\"/><Node name=\"" + longName + "\" value=\"second\"/></Model>");

  IteratorPtr it = At("\"" + longName + "\"");
  EXPECT_EQ(NameOf(*it), longName);
  EXPECT_EQ(AttributeOf(*it, "value"), "first");
  it = At(longName + "#1");
  EXPECT_EQ(AttributeOf(*it, "value"), "second");
  it = Fresh();
  EXPECT_FALSE(it->MoveTo(prefix));
  EXPECT_FALSE(it->MoveTo(prefix + "#0"));

  // Sibling search compares the names it reads itself: a shared prefix is not enough.
  it = At("start");
  PathPtr byPrefix = Parse(prefix);
  EXPECT_FALSE(it->MatchNextStep(byPrefix.get()));
  it = At("start");
  PathPtr byName = Parse(longName);
  EXPECT_TRUE(it->MatchNextStep(byName.get()));
  EXPECT_EQ(AttributeOf(*it, "value"), "first");
  EXPECT_TRUE(it->MatchNextStep(byName.get()));
  EXPECT_EQ(AttributeOf(*it, "value"), "second");
}

// A node whose last child is a link back to itself: a path may go round it any number of times.
constexpr const char* kLoopModel =
    R"(<Model name="R"><Node name="A"><Node name="B" value="end"/><Link target="A"/></Node></Model>)";

std::string Repeated(const std::string& first, const std::string& step, int count) {
  std::string path = first;
  path.reserve(first.size() + step.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) path += step;
  return path;
}

TEST_F(DeepInputTest, HundredThousandStepPath) {
  Load(kLoopModel);
  constexpr int kSteps = 100000;
  const std::string path = Repeated("A", ".A", kSteps - 1);

  IteratorPtr it = Fresh(true);
  ASSERT_TRUE(it->MoveTo(path));
  EXPECT_EQ(it->Depth(), kSteps);
  EXPECT_EQ(PathOf(*it), "R." + path);

  IteratorPtr copy(it->Clone());
  EXPECT_EQ(copy->Compare(it.get()), 0);
  ASSERT_TRUE(copy->MoveTo("B"));
  EXPECT_EQ(copy->Compare(it.get()), 1);
  copy.reset();

  // A failure at the very end gives back every one of the steps.
  IteratorPtr failing = Fresh(true);
  EXPECT_FALSE(failing->MoveTo(path + ".Z"));
  EXPECT_EQ(failing->Depth(), 0);
  EXPECT_EQ(PathOf(*failing), "R");

  // Without cycles the walk stops at the first repeat: A reached again through its link.
  IteratorPtr strict = Fresh(false);
  EXPECT_FALSE(strict->MoveTo(path));
  EXPECT_EQ(strict->Depth(), 0);
  EXPECT_FALSE(strict->MoveTo("A.A.A"));
  EXPECT_TRUE(strict->MoveTo("A.A"));
  EXPECT_FALSE(strict->MoveTo("A"));
  EXPECT_FALSE(strict->MoveTo("B"));

  // A long run of empty steps stays where it is.
  IteratorPtr empty = Fresh(false);
  EXPECT_TRUE(empty->MoveTo(Repeated("A", ".", kSteps)));
  EXPECT_EQ(PathOf(*empty), "R.A");
}

TEST_F(DeepInputTest, DeeplyNestedConditions) {
  Load(kLoopModel);
  // Conditions nested as deep as a path may nest them, each going round the loop once more.
  const int depth = fi::core::kMaxConditionDepth;
  std::string path = "A";
  for (int i = 1; i < depth; ++i) path += "[A";
  path += "[B=end]";
  path += std::string(static_cast<std::size_t>(depth - 1), ']');

  IteratorPtr it = Fresh(true);
  EXPECT_TRUE(it->MoveTo(path));
  EXPECT_EQ(PathOf(*it), "R.A");
  const std::string wrongValue = path.substr(0, path.find("end")) + "other" +
                                 path.substr(path.find("end") + 3);
  EXPECT_FALSE(it->MoveTo(wrongValue));
  EXPECT_EQ(PathOf(*it), "R.A");

  // One level more does not parse; nothing moves.
  IteratorPtr deeper = Fresh(true);
  EXPECT_FALSE(deeper->MoveTo("A[" + path + "]"));
  EXPECT_EQ(PathOf(*deeper), "R");
}

TEST_F(DeepInputTest, DeeplyNestedAnyConditionsAndParentSteps) {
  Load(kLoopModel);
  const int depth = fi::core::kMaxConditionDepth;
  std::string path = "A";
  for (int i = 1; i < depth; ++i) path += "[?A";
  path += "[?B=end]";
  path += std::string(static_cast<std::size_t>(depth - 1), ']');
  IteratorPtr it = Fresh(true);
  EXPECT_TRUE(it->MoveTo(path));
  EXPECT_EQ(PathOf(*it), "R.A");

  // Each "^" takes back one "A" and leaves a test nested in the one before it.
  const std::string down = Repeated("A", ".A", depth - 1);
  IteratorPtr up = Fresh(true);
  EXPECT_TRUE(up->MoveTo(down + Repeated("", ".^", depth - 1)));
  EXPECT_EQ(PathOf(*up), "R.A");
  // One more nests one level too deep.
  const std::string tooDeep = down + ".A" + Repeated("", ".^", depth + 1);
  FIAttribute error;
  FIMatches* refused = CreateFIMatches(up.get(), tooDeep, error);
  EXPECT_EQ(refused, nullptr);
  DeleteFIMatches(refused);
  EXPECT_STREQ(error.c_str(), ("Parse error, parent steps nested too deep in: " + tooDeep).c_str());
  EXPECT_FALSE(up->MoveTo(tooDeep));
  // Side by side they do not nest: 50,000 of them are one level each.
  IteratorPtr side = Fresh(true);
  EXPECT_TRUE(side->MoveTo(Repeated("A", ".B.^", 50000)));
  EXPECT_EQ(PathOf(*side), "R.A");
}

// A descent 100,000 levels deep. A model document nests at most 10,000 levels, and so does the
// host's model, so the levels are links: each of the root's children N links to the one before
// it, and the iterator starts on the last one.
TEST_F(DeepInputTest, HundredThousandLevelDescent) {
  constexpr int kDepth = 100000;
  Load("<Model name=\"R\"><Node name=\"N\"/></Model>");
  for (int i = 0; i < kDepth; ++i) {
    const std::string fragment =
        "<Node name=\"N\"><Link target=\"N#" + std::to_string(i) + "\"/></Node>";
    ASSERT_NE(Host().Insert(Host().Root(), fragment, -1), nullptr) << i;
  }
  FI::Entry* last = Host().Find("N#" + std::to_string(kDepth));
  ASSERT_NE(last, nullptr);

  std::string expected = std::string(43, ' ') + "\n <Node>\n";
  expected.reserve(static_cast<std::size_t>(kDepth) * 56);
  for (int i = 0; i < kDepth; ++i) {
    expected.append(static_cast<std::size_t>(std::min(i + 2, 20)), ' ');
    expected += i + 1 == kDepth ? "<Node/>\n" : "<Node>\n";
  }
  for (int i = kDepth - 2; i >= 0; --i) {
    expected.append(static_cast<std::size_t>(std::min(i + 2, 20)), ' ');
    expected += "</Node>\n";
  }
  expected += " </Node>\n";

  // The revisit check compares each level with all levels above it; with cycles allowed the
  // dump of so deep a descent stays linear.
  IteratorPtr it(CreateBaseFIIterator(last, true));
  FIAttribute out;
  it->DumpTree(out);
  EXPECT_EQ(out.stvallen(), static_cast<int>(expected.size()));
  EXPECT_TRUE(std::string(out.c_str()) == expected);
  EXPECT_EQ(it->Depth(), 0);

  // No node repeats on the way down: the revisit check lets the whole descent through, and
  // stays O(1) per level.
  IteratorPtr strict(CreateBaseFIIterator(last, false));
  FIAttribute strictOut;
  strict->DumpTree(strictOut);
  EXPECT_TRUE(std::string(strictOut.c_str()) == expected);

  // Every node at any depth, one at a time, without recursion; cycles allowed or not.
  for (bool allowCycles : {true, false}) {
    IteratorPtr start(CreateBaseFIIterator(last, allowCycles));
    FIAttribute error;
    FIMatches* all = CreateFIMatches(start.get(), "**.N", error);
    ASSERT_NE(all, nullptr) << error.c_str();
    int count = 0;
    while (all->Next()) ++count;
    DeleteFIMatches(all);
    EXPECT_EQ(count, kDepth);
  }
  EXPECT_TRUE(it->MoveTo("**[^.^.^]"));  // the first node three levels down
  EXPECT_EQ(it->Depth(), 3);
  EXPECT_TRUE(it->MoveTo(Repeated("^", ".^", 2)));
  EXPECT_EQ(it->Depth(), 0);

  ASSERT_TRUE(it->MoveTo(Repeated("N", ".N", kDepth - 1)));
  EXPECT_EQ(it->Depth(), kDepth);
  EXPECT_FALSE(it->HasChildren());
  FIAttribute node;
  it->DumpNode(node, 0);
  EXPECT_STREQ(node.c_str(), "<Node/>\n");
}

TEST_F(DeepInputTest, RevisitCheckOnADeepModel) {
  // Every level is checked against every level above it: a few thousand levels without cycles
  // allowed.
  constexpr int kDepth = 3000;
  std::string xml = "<Model name=\"R\">";
  for (int i = 0; i < kDepth; ++i) xml += "<Node name=\"N\">";
  for (int i = 0; i < kDepth; ++i) xml += "</Node>";
  xml += "</Model>";
  Load(xml);
  IteratorPtr it = Fresh(false);
  FIAttribute out;
  it->DumpTree(out);
  EXPECT_EQ(std::count(out.c_str(), out.c_str() + out.stvallen(), '\n'), 2 * kDepth + 2);
}

}  // namespace
}  // namespace itertest
