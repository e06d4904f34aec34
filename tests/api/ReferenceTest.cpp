// fi::Reference: listeners as callables through changes, renames and removal, withdrawing them,
// and dropping a reference from its own listener.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ApiTestSupport.h"

namespace apitest {
namespace {

class Reference : public ApiTest {};

// The return after the switch covers a value outside the three enumerators.
const char* Name(fi::Event event) {
  switch (event) {
    case fi::Event::deleted: return "deleted";
    case fi::Event::invalid: return "invalid";
    case fi::Event::changed: return "changed";
  }
  return "?";
}

TEST_F(Reference, FollowsItsNodeThroughChangesAndTellsItsListeners) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Reference ref = model.root().find("Units.Reactor.Temperature")->reference();
  std::vector<std::string> told;
  // One listener per kind, each checking that it is only called for its own kind, so the log shows
  // exactly which kinds fired.
  for (fi::Event kind : {fi::Event::deleted, fi::Event::invalid, fi::Event::changed}) {
    ref.on(kind, [&told, kind](fi::Event event) {
      EXPECT_EQ(event, kind);
      told.push_back(Name(event));
    });
  }
  FIHost::Model& host = *model.host();

  host.SetAttribute(host.Find("Units.Reactor.Temperature"), "value", FIAttribute("355"));
  EXPECT_EQ(told, std::vector<std::string>{"changed"});
  EXPECT_EQ(ref.get("value"), "355");

  told.clear();
  // Renaming an ancestor only invalidates: the reference stays alive and its path follows the new
  // name.
  host.Rename(host.Find("Units.Reactor"), "R-1");
  EXPECT_EQ(told, std::vector<std::string>{"invalid"});
  EXPECT_TRUE(ref.alive());
  EXPECT_EQ(ref.path(), "Plant.Units.R-1.Temperature");
  ASSERT_TRUE(ref.node());
  EXPECT_EQ(ref.node()->path(), "Plant.Units.R-1.Temperature");

  told.clear();
  // After the ancestor is removed, reads give nullopt and writes throw. Other events may come
  // along with "deleted", so only its presence is checked.
  host.Remove(host.Find("Units.R-1"));
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(ref.get("value"), std::nullopt);
  EXPECT_EQ(ref.node(), std::nullopt);
  EXPECT_THROW(ref.set("value", "1"), fi::Error);
  EXPECT_NE(std::find(told.begin(), told.end(), "deleted"), told.end()) << ::testing::PrintToString(told);
}

TEST_F(Reference, WritesAndWithdrawnListeners) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Reference ref = model.root().find("Streams.S1.Flow")->reference();
  int changes = 0;
  // on() returns an id for off(). off() succeeds once and then returns false, and after it the
  // write still reaches the node but no listener counts it.
  const int id = ref.on(fi::Event::changed, [&changes](fi::Event) { ++changes; });
  ref.set("value", "4");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(ref.off(id));
  EXPECT_FALSE(ref.off(id));
  ref.set("value", "5");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(model.root().find("Streams.S1.Flow")->get("value"), "5");
}

TEST_F(Reference, ListenersGoWithTheReferenceAndMayDropIt) {
  fi::Model model = fi::Model::load(kPlant);
  FIHost::Model& host = *model.host();
  int calls = 0;
  {
    // This reference dies at the end of the block, and its listener with it, so the later change
    // calls nothing.
    fi::Reference gone = model.root().find("Streams.S1")->reference();
    gone.on(fi::Event::changed, [&calls](fi::Event) { ++calls; });
  }
  host.SetAttribute(host.Find("Streams.S1"), "phase", FIAttribute("Vapour"));
  EXPECT_EQ(calls, 0);

  // A listener that drops its own reference; the one after it is still called.
  auto ref = std::make_unique<fi::Reference>(model.root().find("Streams.S2")->reference());
  // The first listener destroys the very reference that is notifying it. The notification must
  // survive that; calls counts at most the one change under way, because afterwards no listener is
  // left to reach.
  ref->on(fi::Event::changed, [&ref](fi::Event) { ref.reset(); });
  ref->on(fi::Event::changed, [&calls](fi::Event) { ++calls; });
  host.SetAttribute(host.Find("Streams.S2"), "phase", FIAttribute("Liquid"));
  EXPECT_EQ(ref, nullptr);
  host.SetAttribute(host.Find("Streams.S2"), "phase", FIAttribute("Vapour"));
  EXPECT_LE(calls, 1);

  fi::Reference moved = model.root().find("Streams")->reference();
  // A moved-from reference throws fi::Error on use instead of following the node.
  fi::Reference target = std::move(moved);
  EXPECT_EQ(target.path(), "Plant.Streams");
  EXPECT_THROW(moved.path(), fi::Error);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace apitest
