// Per-level variables: where they are seen, how deeper ones hide outer ones, and the frame
// variable listing.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class VariablesTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

// Variables set at one level are seen from deeper levels, and a deeper level's value for the same
// name hides the outer one until that level is left.
TEST_F(VariablesTest, LevelsAndLookup) {
  IteratorPtr it = Fresh();
  it->SetVariable("top", "r");
  it->SetVariable("shadow", "outer");
  ASSERT_TRUE(it->MoveToFirstChild());
  EXPECT_EQ(VariableOf(*it, "top"), "r");  // seen below
  it->SetVariable("below", "a");
  it->SetVariable("shadow", "inner");
  EXPECT_EQ(VariableOf(*it, "shadow"), "inner");  // the deeper one hides the outer one

  // Moving to sibling B replaces A's level rather than stacking on it, so "below" and the inner
  // "shadow" set on A are gone and lookup falls back to the root's "outer".
  ASSERT_TRUE(it->MoveToNext());  // a sibling starts a level of its own
  EXPECT_EQ(VariableOf(*it, "below"), "<unset>");
  EXPECT_EQ(VariableOf(*it, "shadow"), "outer");
  it->SetVariable("below", "sibling");

  // Returning to the root drops the level that held the sibling's "below", while values set on the
  // root itself are untouched.
  ASSERT_TRUE(it->MoveToParent());  // what was set below is gone
  EXPECT_EQ(VariableOf(*it, "below"), "<unset>");
  EXPECT_EQ(VariableOf(*it, "shadow"), "outer");
  EXPECT_EQ(VariableOf(*it, "top"), "r");
}

// Names and values can be given as C strings or as FIAttribute, and a second set of the same name
// on the same level replaces both the value and its type.
TEST_F(VariablesTest, SettersAndUnsetLookups) {
  IteratorPtr it = Fresh();
  it->SetVariable("s", "text");
  it->SetVariable("i", FIAttribute(4));
  it->SetVariable(FIAttribute("r"), FIAttribute(2.5));
  it->SetVariable("s", "again");  // replaces

  FIAttribute value;
  ASSERT_TRUE(it->GetVariable("s", value));
  EXPECT_EQ(value.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(value.c_str(), "again");
  ASSERT_TRUE(it->GetVariable(FIAttribute("i"), value));
  EXPECT_EQ(value.GetType(), FIAttribute::FT_INT);
  EXPECT_EQ(value.ival(), 4);
  ASSERT_TRUE(it->GetVariable("r", value));
  EXPECT_EQ(value.dval(), 2.5);

  // A failed lookup returns false and leaves the output attribute as it was, so a caller can
  // prefill a default.
  FIAttribute untouched("kept");
  EXPECT_FALSE(it->GetVariable("missing", untouched));
  EXPECT_STREQ(untouched.c_str(), "kept");
}

// DumpFrames appends to out, keeping "before\n". It lists frame 0 (root) and frame 1 (A) but not
// the current level x, and drops the root's "ab" because frame 1's "ab" hides it. A name shorter
// than eight characters gets an extra tab. Later rows of the same frame leave the frame column
// empty.
TEST_F(VariablesTest, FrameListing) {
  IteratorPtr it = Fresh();
  it->SetVariable("ab", "outer");  // hidden by frame 1's ab
  it->SetVariable("abcdefgh", FIAttribute(5));
  ASSERT_TRUE(it->MoveTo("A"));
  it->SetVariable("ab", "inner");
  it->SetVariable("r", FIAttribute(2.5));
  it->SetVariable("z", FIAttribute());
  ASSERT_TRUE(it->MoveTo("x"));
  it->SetVariable("current", "not listed");

  FIAttribute out("before\n");
  it->DumpFrames(out);
  EXPECT_EQ(std::string(out.c_str()),
            "before\n"
            "Frame\tVariable\t\tType\tValue\n"
            "0\tabcdefgh\tINT\t\"5\"\n"
            "1\tab\t\tSTRING\t\"inner\"\n"
            "\tr\t\tREAL\t\"2.5\"\n"
            "\tz\t\tNULL\t\"\"\n");

  // At the root the only level is the current one, which is never listed, so only the header is
  // written.
  FIAttribute empty;
  Fresh()->DumpFrames(empty);
  EXPECT_STREQ(empty.c_str(), "Frame\tVariable\t\tType\tValue\n");
}

}  // namespace
}  // namespace itertest
