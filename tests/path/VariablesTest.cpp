// GetStepName and GetCount: step names and counts read from an iterator's variables.
#include <gtest/gtest.h>

#include <string>

#include "FIIterator.h"
#include "PathTestSupport.h"
#include "support/Holders.h"

namespace {

using testsupport::IteratorPtr;

// An iterator on no node still keeps variables at its current level, which is all these
// lookups need.
IteratorPtr IteratorWithVariables() {
  IteratorPtr iterator(CreateBaseFIIterator(nullptr, false));
  EXPECT_NE(iterator, nullptr);
  iterator->SetVariable("v", "a");
  iterator->SetVariable("number", FIAttribute(5));
  iterator->SetVariable("n", FIAttribute(2));
  iterator->SetVariable("text", "3");
  iterator->SetVariable("word", "x");
  iterator->SetVariable("real", FIAttribute(2.75));
  return iterator;
}

TEST(StepName, ComesFromTheNamedVariable) {
  struct Case {
    const char* path;
    bool withContext;
    const char* name;
  };
  const Case cases[] = {
      {"%v", true, "a"},    {"%number", true, "5"},  // any value becomes its text
      {"%unset", true, ""}, {"%v", false, ""},       // no iterator to ask
      {"%", true, ""},   // no variable name: nothing is set under the empty name
      {"v", true, "v"},  // a plain name is taken as written
      {"v", false, "v"},
  };
  IteratorPtr iterator = IteratorWithVariables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SCOPED_TRACE(c.withContext);
    pathtest::Parsed parsed = pathtest::ParseText(c.path);
    ASSERT_TRUE(parsed.error.IsNull());
    // out starts with a value of its own, which must not show through.
    FIAttribute out("stale");
    FIAttribute& result = parsed.tree->GetStepName(c.withContext ? iterator.get() : nullptr, out);
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out.GetType(), FIAttribute::FT_STRING);
    EXPECT_STREQ(out.c_str(), c.name);
    EXPECT_STREQ(parsed.tree->GetRawName(), c.path[0] == '%' ? c.path + 1 : c.path);
  }
}

TEST(StepCount, IsTheIntegerOrTheVariablesValue) {
  struct Case {
    const char* path;
    bool withContext;
    int count;
  };
  const Case cases[] = {
      {"a", true, -1},        {"a#0", true, 0},     {"a#3", false, 3},    {"a#%n", true, 2},
      {"a#%text", true, 3},   {"a#%real", true, 2}, {"a#%word", true, 0},  // a set variable that is
                                                                           // no number counts as
                                                                           // its integer value
      {"a#%unset", true, -1}, {"a#%n", false, -1},
  };
  IteratorPtr iterator = IteratorWithVariables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SCOPED_TRACE(c.withContext);
    pathtest::Parsed parsed = pathtest::ParseText(c.path);
    ASSERT_TRUE(parsed.error.IsNull());
    EXPECT_EQ(parsed.Root()->GetCount(c.withContext ? iterator.get() : nullptr), c.count);
  }
}

}  // namespace
