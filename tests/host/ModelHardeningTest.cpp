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

// Save writes every node one level below its parent, and keys, aliases and links one level
// below their node: an insert that would take any of them past the reader's limit is refused,
// so that every saved model loads again.
TEST_F(ModelHardeningTest, InsertNestingAtAndPastTheLimitKeepsSavedModelsLoadable) {
  constexpr int kMax = SAXContentHandlerImpl::kMaxDepth;
  auto nodes = [](int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<Node name=\"f\">";
    for (int i = 0; i < levels; ++i) xml += "</Node>";
    return xml;
  };
  std::string deepest = "n";  // the deepest node of NestedModel(kMax - 1), at level kMax - 1
  for (int i = 2; i < kMax - 1; ++i) deepest += ".n";
  const std::string aboveDeepest = deepest.substr(0, deepest.size() - 2);
  struct Case {
    const char* label;
    std::string parent;
    std::string fragment;
    bool accepted;
  };
  const Case cases[] = {
      {"a leaf at the last level", deepest, "<Node name=\"x\"/>", true},
      {"a node with a child below it", deepest, nodes(2), false},
      {"a node with a key", deepest, "<Node name=\"x\"><Key value=\"1\"/></Node>", false},
      {"a node with an alias", deepest, "<Node name=\"x\"><Alias name=\"a\" path=\"n\"/></Node>",
       false},
      {"a node with a link", deepest, "<Node name=\"x\"><Link target=\"n\"/></Node>", false},
      {"two levels one level higher", aboveDeepest, nodes(2), true},
      {"a key one level higher", aboveDeepest, "<Node name=\"x\"><Key value=\"1\"/></Node>", true},
      {"a subtree filling every level below the root", "", nodes(kMax - 1), true},
      {"a subtree one level deeper", "", nodes(kMax), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(NestedModel(kMax - 1), error);
    ASSERT_NE(model, nullptr) << error;
    FI::Entry* parent = model->Find(c.parent);
    ASSERT_NE(parent, nullptr);
    const std::string before = model->Save();
    FI::Entry* added = model->Insert(parent, c.fragment, -1);
    EXPECT_EQ(added != nullptr, c.accepted);
    const std::string saved = model->Save();
    if (c.accepted) {
      EXPECT_EQ(model->LastError(), "");
    } else {
      EXPECT_EQ(model->LastError(),
                "the saved model would nest elements deeper than " + std::to_string(kMax) +
                    " levels");
      EXPECT_TRUE(saved == before) << "a refused insert changes nothing";
    }
    std::unique_ptr<FIHost::Model> reloaded = FIHost::LoadModel(saved, error);
    ASSERT_NE(reloaded, nullptr) << error;
    EXPECT_TRUE(reloaded->Save() == saved);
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
