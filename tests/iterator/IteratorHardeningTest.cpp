// Moves by path expressions far beyond what any model needs: a million levels of nesting and
// ten megabytes of text are refused or fail without moving.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class IteratorHardeningTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    Load(R"(<Model name="R"><Node name="A"><Node name="B" value="b"/><Link target="A"/></Node>
            </Model>)");
  }
};

TEST_F(IteratorHardeningTest, HugeExpressionsFailWithoutMoving) {
  const std::size_t kSize = std::size_t{10} << 20;
  std::string nested;
  for (int i = 0; i < 1000000; ++i) nested += "A[";
  nested += "B";
  nested.append(1000000, ']');
  std::string chain;  // plain names, walked without a tree: fails at its third step
  while (chain.size() < kSize) chain += "A.B.";
  chain += "B";
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"a million levels of conditions", nested},
      {"one name of ten megabytes", std::string(kSize, 'A')},
      {"ten megabytes of plain steps", chain},
      {"ten megabytes in one condition value", "A[B=\"" + std::string(kSize, 'b') + "\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IteratorPtr it = At("A", true);
    EXPECT_FALSE(it->MoveTo(c.path));
    EXPECT_EQ(PathOf(*it), "R.A");
    EXPECT_EQ(it->Depth(), 1);
  }
}

}  // namespace
}  // namespace itertest
