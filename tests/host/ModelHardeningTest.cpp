// Model documents at and past the reader's nesting limit, a million levels deep, and with
// entity expansion attacks: refused with a message, nothing left behind.
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"

namespace {

class ModelHardeningTest : public hosttest::HostTest {};

// A <Model> with nodes nested inside it, depth elements in all.
std::string NestedModel(int depth) {
  std::string xml = "<Model name=\"R\">";
  xml.reserve(static_cast<std::size_t>(depth) * 24);
  for (int i = 1; i < depth; ++i) xml += "<Node name=\"n\">";
  for (int i = 1; i < depth; ++i) xml += "</Node>";
  return xml + "</Model>";
}

TEST_F(ModelHardeningTest, NestingAtAndPastTheLimit) {
  constexpr int kMax = SAXContentHandlerImpl::kMaxDepth;
  struct Case {
    int depth;
    bool loads;
  };
  const Case cases[] = {{kMax - 1, true}, {kMax, true}, {kMax + 1, false}, {1000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    std::string error;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(NestedModel(c.depth), error);
    EXPECT_EQ(model != nullptr, c.loads) << error;
    if (c.loads) {
      std::string path = "n";
      for (int i = 2; i < c.depth; ++i) path += ".n";  // depth - 1 nodes below the root
      FI::Entry* deepest = model->Find(path);
      ASSERT_NE(deepest, nullptr);
      EXPECT_FALSE(deepest->HasChildren());
    } else {
      EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    }
  }
}

TEST_F(ModelHardeningTest, EntityExpansionIsRefused) {
  std::string laughs = "<!DOCTYPE Model [<!ENTITY l0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    std::string value;
    for (int k = 0; k < 10; ++k) value += "&l" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
  }
  laughs += "]><Model name=\"R\" a=\"&l9;\"/>";
  std::string repeated =
      "<!DOCTYPE Model [<!ENTITY big \"" + std::string(100000, 'x') + "\">]><Model name=\"R\" a=\"";
  for (int i = 0; i < 1000; ++i) repeated += "&big;";
  repeated += "\"/>";
  for (const std::string& xml : {laughs, repeated}) {
    std::string error;
    EXPECT_EQ(FIHost::LoadModel(xml, error), nullptr);
    EXPECT_NE(error, "");
  }
}

}  // namespace
