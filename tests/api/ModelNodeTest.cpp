// fi::Model and fi::Node: loading and its errors, text views, attributes, moves, variables, and
// the parse errors that paths report.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"

namespace apitest {
namespace {

using Strings = std::vector<std::string>;

class ModelNode : public ApiTest {};

// A malformed document must throw fi::LoadError carrying the reader's own message, recognised here
// by its "model document: " part, and a missing file must throw one that names the path it tried.
TEST_F(ModelNode, LoadFailuresThrowWithTheReadersMessage) {
  try {
    fi::Model::load("<Model name=\"P\"><Node></Model>");
    FAIL() << "a malformed document loaded";
  } catch (const fi::LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("model document: "), std::string::npos) << error.what();
  }
  try {
    fi::Model::load_file("no/such/model.xml");
    FAIL() << "a missing file loaded";
  } catch (const fi::LoadError& error) {
    EXPECT_NE(std::string(error.what()).find("no/such/model.xml"), std::string::npos);
  }
  // Wrapping a null root is refused with fi::Error rather than giving a model with no root.
  EXPECT_THROW(fi::Model::wrap(nullptr), fi::Error);
}

TEST_F(ModelNode, WrapsAnyHostsRootAndHoldsIt) {
  std::string error;
  // The host is made directly through FIHost and owned by this test, not by any fi::Model.
  std::unique_ptr<FIHost::Model> host = FIHost::LoadModel(kPlant, error);
  ASSERT_TRUE(host) << error;
  std::optional<fi::Node> mixer;
  {
    // A wrapped root does not own its host: host() stays null and root_entry() is the very root
    // handed in.
    fi::Model wrapped = fi::Model::wrap(host->Root());
    EXPECT_EQ(wrapped.host(), nullptr);
    EXPECT_EQ(wrapped.root_entry(), host->Root());
    // The found node is expected to keep the root alive after `wrapped` goes out of scope at the
    // end of this block.
    mixer = wrapped.root().find("Units.Mixer");
  }
  ASSERT_TRUE(mixer);
  // The change is made through the host, not the fi API, and the node still sees it.
  host->SetAttribute(host->Find("Units.Mixer"), "type", FIAttribute("Splitter"));
  EXPECT_EQ((*mixer)["type"], "Splitter");  // the host's own changes show through
  mixer.reset();
}

TEST_F(ModelNode, ViewsAndAttributesOfAPosition) {
  fi::Model model = fi::Model::load(kPlant);
  // "#1" picks the second node of that name, counting from 0, so this is the P-102 pump. Its path
  // shows the key in parentheses, and its depth counts the root as 0, Units as 1 and the pump as
  // 2.
  std::optional<fi::Node> pump = model.root().find("Units.Pump#1");
  ASSERT_TRUE(pump);
  EXPECT_EQ(pump->name(), "Pump");
  EXPECT_EQ(pump->path(), "Plant.Units.Pump(P-102)");
  EXPECT_EQ(pump->key(), "P-102");
  EXPECT_EQ(pump->depth(), 2);
  EXPECT_EQ((*pump)["type"], "Pump");
  // get() gives nullopt for a missing attribute while operator[] gives an empty string, so only
  // get() tells an absent attribute from an empty one.
  EXPECT_EQ(pump->get("driver"), std::nullopt);
  EXPECT_EQ((*pump)["driver"], "");
  EXPECT_TRUE(pump->has_children());
  EXPECT_NE(pump->dump().find("<Node value=\"28\"/>"), std::string::npos) << pump->dump();
}

TEST_F(ModelNode, NodesKeepTheirModelAlive) {
  // The loaded Model is a temporary that dies at the end of this statement; the Node must keep it
  // alive, or the read below would reach a freed model.
  std::optional<fi::Node> flow = fi::Model::load(kPlant).root().find("Streams.S2.Flow");
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->get("uom"), "t/h");
}

TEST_F(ModelNode, WritesGoThroughTheHostAndRefusalsThrow) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node t = *model.root().find("Units.Reactor.Temperature");
  // Numbers are written as text: 355 becomes "355" and 2.5 becomes "2.5".
  t.set("value", 355);
  EXPECT_EQ(t["value"], "355");
  t.set("value", 2.5);
  EXPECT_EQ(t["value"], "2.5");
  t.set("note", "hot");
  // The saved host document shows the new attribute, proving the write reached the host and not
  // only a local copy.
  EXPECT_EQ(model.host()->Save().find("note=\"hot\"") != std::string::npos, true);
  EXPECT_THROW(t.set("not a name", "x"), fi::Error);
}

TEST_F(ModelNode, ParseErrorsCarryTheParsersMessageAndNoMatchIsNoError) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node root = model.root();
  // Each of these truncated paths must make find, select and move_to all throw ParseError. The
  // message starts with "Parse error, " and quotes the path that failed.
  for (const char* bad : {"Units#", "Units[", "Units.*[(type)=", "Units(b"}) {
    SCOPED_TRACE(bad);
    try {
      root.find(bad);
      FAIL() << "parsed";
    } catch (const fi::ParseError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("Parse error, ", 0), 0u) << message;
      EXPECT_NE(message.find(bad), std::string::npos) << message;
    }
    EXPECT_THROW(root.select(bad), fi::ParseError);
    EXPECT_THROW(root.move_to(bad), fi::ParseError);
  }
  // A well-formed path that matches nothing is no error: find gives nullopt, move_to gives false
  // and leaves the node where it was, and select gives an empty range.
  EXPECT_EQ(root.find("Units.Boiler"), std::nullopt);
  EXPECT_FALSE(root.move_to("Units.Boiler"));
  EXPECT_EQ(root.path(), "Plant");  // a failed move changes nothing
  EXPECT_EQ(Paths(root.select("Units.Boiler")), Strings{});
}

TEST_F(ModelNode, SelectYieldsEveryMatchInOrder) {
  fi::Model model = fi::Model::load(kPlant);
  const fi::Node root = model.root();
  struct Case {
    const char* path;
    Strings matches;
  };
  // An empty path selects the start itself. "[>30]" keeps only the Head whose value exceeds 30
  // (35, not 28), and "**" reaches any depth. "[Flow(uom)=t/h]" filters on a child's attribute,
  // which only S2 has.
  const Case cases[] = {
      {"Units.*", {"Plant.Units.Reactor", "Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)", "Plant.Units.Mixer"}},
      {"Units.Pump", {"Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)"}},
      {"Units.*[(type)=Pump]", {"Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)"}},
      {"Streams.*[Flow(uom)=t/h]", {"Plant.Streams.S2"}},
      {"Units.Mixer", {"Plant.Units.Mixer"}},
      {"", {"Plant"}},
      // Every candidate of every step, not only the last step's siblings.
      {"Streams.*.Flow", {"Plant.Streams.S1.Flow", "Plant.Streams.S2.Flow"}},
      {"Units.Pump.Head[>30]", {"Plant.Units.Pump(P-101).Head"}},
      {"**.Head", {"Plant.Units.Pump(P-101).Head", "Plant.Units.Pump(P-102).Head"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Paths(root.select(c.path)), c.matches);
  }
  EXPECT_EQ(root.path(), "Plant");  // the start does not move
}

TEST_F(ModelNode, RangePositionsAreBorrowedAndCopiesKeepThem) {
  fi::Model model = fi::Model::load(kPlant);
  // to_vector copies the range's borrowed positions into Nodes of their own. Moving kept[1] on by
  // one lands it on P-102, so it compares equal to kept[2]: equality is by position.
  std::vector<fi::Node> kept = model.root().select("Units.*").to_vector();
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[1].path(), "Plant.Units.Pump(P-101)");
  EXPECT_TRUE(kept[1].to_next());  // a copy moves on its own
  EXPECT_EQ(kept[1].path(), "Plant.Units.Pump(P-102)");
  EXPECT_EQ(kept[2], kept[1]);
  EXPECT_NE(kept[0], kept[1]);
}

TEST_F(ModelNode, ChildrenAndMoves) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node units = *model.root().find("Units");
  EXPECT_EQ(Paths(units.children()),
            (Strings{"Plant.Units.Reactor", "Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)", "Plant.Units.Mixer"}));
  // A node without children gives an empty range, not an error.
  EXPECT_EQ(Paths(model.root().find("Units.Mixer")->children()), Strings{});

  // `at` is a copy, so its moves must leave `units` where it is. The walk goes from the last child
  // Mixer back to Pump(P-102), then to the first sibling Reactor, and down to its only child.
  fi::Node at = units;
  ASSERT_TRUE(at.to_last_child());
  EXPECT_EQ(at.name(), "Mixer");
  EXPECT_TRUE(at.to_previous());
  EXPECT_EQ(at.key(), "P-102");
  EXPECT_TRUE(at.to_first());
  EXPECT_EQ(at.name(), "Reactor");
  EXPECT_TRUE(at.to_child(0));
  EXPECT_EQ(at.path(), "Plant.Units.Reactor.Temperature");
  // Temperature is the only child, so to_next fails and leaves `at` on no node. to_parent still
  // climbs from there back to Reactor.
  EXPECT_FALSE(at.to_next());  // past the last sibling: on no node
  EXPECT_FALSE(at);
  EXPECT_TRUE(at.to_parent());
  EXPECT_TRUE(at);
  EXPECT_EQ(at.path(), "Plant.Units.Reactor");
  EXPECT_EQ(units.path(), "Plant.Units");  // the copy was independent
}

TEST_F(ModelNode, VariablesReachPaths) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Node root = model.root();
  // "%unit" in a path is replaced by this variable's value, and the node found carries the
  // variable on with it.
  root.set_variable("unit", "Reactor");
  EXPECT_EQ(root.variable("unit"), "Reactor");
  EXPECT_EQ(root.variable("other"), std::nullopt);
  std::optional<fi::Node> found = root.find("Units.%unit.Temperature");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->variable("unit"), "Reactor");
  EXPECT_EQ((*found)["value"], "350");
}

}  // namespace
}  // namespace apitest
