// Node requests (including the ones that use the bound display), Resolve, the model's solver,
// and reading while another thread changes the model.
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "HostTestSupport.h"

namespace {

using hosttest::AttributeOf;
using hosttest::CursorPtr;
using hosttest::MemberCursor;
using hosttest::NotifyLog;
using hosttest::TablePtr;
using Events = std::vector<std::string>;

// The root alias "feed" names Unit.S1 and Unit's own alias "first" names S1#0. Unit holds two S1
// nodes (ids 7 and 8) and P, and the first S1 starts with value 3.5, which the compare-and-set
// test depends on.
constexpr const char* kModel = R"(<Model name="R">
  <Alias name="feed" path="Unit.S1"/>
  <Node name="Unit" v="1">
    <Alias name="first" path="S1#0"/>
    <Node name="S1" id="7" value="3.5"/>
    <Node name="S1" id="8"/>
    <Node name="P"/>
  </Node>
  <Node name="Other"/>
</Model>)";

// Two tables of int key to value, as the library's display part keeps them.
class TableDisplay : public FI::Display {
 public:
  bool SetA(std::uint32_t value, int key) override { a[key] = value; return true; }
  // A key never set reads as 0; the count check keeps operator[] from inserting it.
  std::uint32_t GetA(int key) override { return a.count(key) != 0 ? a[key] : 0; }
  bool SetB(std::uint32_t value, int key) override { b[key] = value; return true; }
  std::uint32_t GetB(int key) override { return b.count(key) != 0 ? b[key] : 0; }
  // The two maps are kept apart, so one key can hold different values in A and B.
  std::map<int, std::uint32_t> a;
  std::map<int, std::uint32_t> b;
};

class NodeRequestTest : public hosttest::HostTest {};

// NodeRequestA sets the attribute from any value, storing its text ("4.5"). A null result means
// success, and it overwrites the "stale" preset. The one change is reported to the watcher on the
// parent Unit.
TEST_F(NodeRequestTest, RequestASetsAttributesWithTheirNotification) {
  FIHost::Model& model = Load(kModel);
  FI::Entry* s1 = model.Find("Unit.S1");
  NotifyLog log;
  ASSERT_TRUE(NotifyLog::Watch(model.Find("Unit"), log.Make("Unit"), FINotifyChanged));
  // The result is preset to text so that the check can tell a success that clears it from one that
  // leaves it untouched.
  FIAttribute result = "stale";
  EXPECT_TRUE(s1->NodeRequestA("value", 4.5, "options", result).IsNull());
  EXPECT_EQ(AttributeOf(s1, "value"), "4.5");
  EXPECT_EQ(log.Take(), Events{"Unit:2"});

  struct Case {
    const char* name;
    const char* error;
  };
  // Each refused name puts its error text into result; the log check after the loop shows that no
  // refusal notifies.
  const Case errors[] = {{"", "Attribute name is empty"},
                         {"name", "\"name\" is the node's name, not an attribute"},
                         {"1st", "Not a valid attribute name: 1st"}};
  for (const Case& c : errors) {
    SCOPED_TRACE(c.name);
    s1->NodeRequestA(c.name, 1, FIAttribute(), result);
    EXPECT_STREQ(result.c_str(), c.error);
  }
  EXPECT_EQ(log.Take(), Events{});
}

TEST_F(NodeRequestTest, ReadingRequests) {
  FIHost::Model& model = Load(kModel);
  FI::Entry* unit = model.Find("Unit");
  FI::Entry* s1 = model.Find("Unit.S1#1");
  FIAttribute result;
  // NodeRequestB reads an attribute as text and gives null for a missing one.
  EXPECT_STREQ(unit->NodeRequestB("v", result).c_str(), "1");
  EXPECT_TRUE(unit->NodeRequestB("missing", result).IsNull());

  // NodeRequestC counts children as an int: 2 named "S1", and all 3 when the name is null or
  // empty, so the alias "first" is not counted. A node without children gives 0.
  EXPECT_EQ(unit->NodeRequestC("S1", result).GetType(), FIAttribute::FT_INT);
  EXPECT_EQ(result.ival(), 2);
  EXPECT_EQ(unit->NodeRequestC(FIAttribute(), result).ival(), 3);
  EXPECT_EQ(unit->NodeRequestC("", result).ival(), 3);
  EXPECT_EQ(s1->NodeRequestC(FIAttribute(), result).ival(), 0);

  EXPECT_STREQ(unit->NodeRequestG("v", "none", FIAttribute(), result).c_str(), "1");
  // NodeRequestG falls back to its second argument when the attribute is absent.
  EXPECT_STREQ(unit->NodeRequestG("w", "none", FIAttribute(), result).c_str(), "none");

  // NodeRequestH writes the path from below the root, joined by "." or by the given separator,
  // keeping the "#1" index; the root itself gives an empty path.
  EXPECT_STREQ(s1->NodeRequestH(FIAttribute(), FIAttribute(), result).c_str(), "Unit.S1#1");
  EXPECT_STREQ(s1->NodeRequestH("/", FIAttribute(), result).c_str(), "Unit/S1#1");
  EXPECT_STREQ(model.Root()->NodeRequestH(FIAttribute(), FIAttribute(), result).c_str(), "");

  // NodeRequestI echoes both arguments, each as a type code, a colon and its text, joined by "|";
  // int, double, text and null each get a different code, and null has empty text.
  EXPECT_STREQ(s1->NodeRequestI(42, 2.5, result).c_str(), "1:42|2:2.5");
  EXPECT_STREQ(s1->NodeRequestI("x", FIAttribute(), result).c_str(), "3:x|0:");
}

// NodeRequestE sets the new value only when the current one equals the expected one, returning 1
// when it sets and 0 when it does not.
TEST_F(NodeRequestTest, RequestECompareAndSet) {
  FIHost::Model& model = Load(kModel);
  FI::Entry* s1 = model.Find("Unit.S1");
  NotifyLog log;
  ASSERT_TRUE(NotifyLog::Watch(s1, log.Make("S1"), FINotifyChanged));
  FIAttribute result;
  // 9 differs from 3.5, so nothing is set and nothing is notified.
  EXPECT_EQ(s1->NodeRequestE("value", 9, 10, result).ival(), 0);
  EXPECT_EQ(log.Take(), Events{});
  EXPECT_EQ(s1->NodeRequestE("value", "3.5", 10, result).ival(), 1);
  EXPECT_EQ(AttributeOf(s1, "value"), "10");
  EXPECT_EQ(s1->NodeRequestE("value", 10, 11, result).ival(), 1) << "numbers compare with text";
  // Only the two sets that happened are notified.
  EXPECT_EQ(log.Take(), (Events{"S1:2", "S1:2"}));
  // A null expected value stands for an absent attribute.
  EXPECT_EQ(s1->NodeRequestE("fresh", FIAttribute(), "x", result).ival(), 1) << "absent, as expected";
  EXPECT_EQ(s1->NodeRequestE("fresh", FIAttribute(), "y", result).ival(), 0) << "now present";
  EXPECT_EQ(AttributeOf(s1, "fresh"), "x");
  EXPECT_STREQ(s1->NodeRequestE("", FIAttribute(), "y", result).c_str(), "Attribute name is empty");
}

// NodeRequestD and NodeRequestF store the new value under the key in display table A or B and
// return the value that was there before (0 when unset) as an int.
TEST_F(NodeRequestTest, RequestsDAndFSwapEntriesOfTheBoundDisplay) {
  FIHost::Model& model = Load(kModel);
  FI::Entry* node = model.Find("Other");
  TableDisplay display;
  FIAttribute result;
  node->SetDisplay(&display);
  EXPECT_EQ(node->NodeRequestD(5, 42, result).ival(), 0);
  EXPECT_EQ(result.GetType(), FIAttribute::FT_INT);
  // The call stores 7 and returns the 42 stored by the call before.
  EXPECT_EQ(node->NodeRequestD(5, 7, result).ival(), 42);
  EXPECT_EQ(node->NodeRequestD(-1, 3, result).ival(), 0);
  EXPECT_EQ(node->NodeRequestF(5, 9, result).ival(), 0) << "table B is apart from table A";
  EXPECT_EQ(node->NodeRequestF(5, 1, result).ival(), 9);
  node->SetDisplay(nullptr);
  // Unbinding the display leaves its tables as the requests last wrote them.
  EXPECT_EQ(display.a, (std::map<int, std::uint32_t>{{-1, 3}, {5, 7}}));
  EXPECT_EQ(display.b, (std::map<int, std::uint32_t>{{5, 1}}));

  // Without a display both requests give error text and change no table; a[5] is still 7.
  EXPECT_STREQ(node->NodeRequestD(5, 1, result).c_str(), "No display is bound to the node");
  EXPECT_STREQ(node->NodeRequestF(5, 1, result).c_str(), "No display is bound to the node");
  EXPECT_EQ(display.a[5], 7u);
}

// Resolve takes the first step of the text. It gives that step's path (an alias becomes its
// target) and points rest just past the dot, or sets rest to null when the text is used up. When
// the step names nothing it returns false, leaves path null and points rest at the whole text.
TEST_F(NodeRequestTest, ResolveConsumesOneLeadingStep) {
  FIHost::Model& model = Load(kModel);
  struct Case {
    const char* at;
    const char* text;
    const char* path;  // null: names nothing
    const char* rest;  // null: used up
  };
  // Dots inside brackets, parentheses or quotes do not end the step, and a trailing dot leaves an
  // empty rest. The alias "first" resolves only from Unit, and the root's "feed" does not resolve
  // from Unit.
  const Case cases[] = {
      {"", "feed", "Unit.S1", nullptr},
      {"", "feed.x.y", "Unit.S1", "x.y"},
      {"", "Unit", "Unit", nullptr},
      {"", "Unit.S1", "Unit", "S1"},
      {"", "Unit#1[x=2.5].S1", "Unit#1[x=2.5]", "S1"},
      {"", "Unit[a.b=\"c.d\"](uom).S1", "Unit[a.b=\"c.d\"](uom)", "S1"},
      {"", "'Unit.S1", "'Unit", "S1"},
      {"", "\"Unit\".S1", "\"Unit\"", "S1"},
      {"", "Unit.", "Unit", ""},
      {"Unit", "first.x", "S1#0", "x"},
      {"Unit", "S1", "S1", nullptr},
      {"Unit", "feed", nullptr, "feed"},
      {"", "Nope.S1", nullptr, "Nope.S1"},
      {"", "%v.S1", nullptr, "%v.S1"},
      {"", "*.S1", nullptr, "*.S1"},
      {"", "", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " / " + c.text);
    TablePtr table;
    ASSERT_TRUE(model.Find(c.at)->GetTable(table.Receive()));
    FIAttribute path;
    // Rest is preset to a non-null marker so that each case shows Resolve wrote it.
    const char* rest = "untouched";
    EXPECT_EQ(table->Resolve(c.text, path, &rest), c.path != nullptr);
    if (c.path == nullptr) {
      EXPECT_TRUE(path.IsNull());
    } else {
      EXPECT_STREQ(path.c_str(), c.path);
    }
    if (c.rest == nullptr) {
      EXPECT_EQ(rest, nullptr);
    } else {
      ASSERT_NE(rest, nullptr);
      EXPECT_STREQ(rest, c.rest);
    }
  }
}

// Every node hands out the same solver for kind 1. Other kinds, and a null out pointer, fail.
TEST_F(NodeRequestTest, EveryNodeGivesTheModelsSolverForKindOne) {
  FIHost::Model& model = Load(R"(<Model name="R">
    <Solver timeStep="0.5"><Step name="s"/></Solver>
    <Node name="A"><Node name="B"/></Node>
  </Model>)");
  FI::Solver* fromRoot = nullptr;
  FI::Solver* fromLeaf = nullptr;
  ASSERT_TRUE(model.Root()->GetSolver(1, &fromRoot));
  ASSERT_TRUE(model.Find("A.B")->GetSolver(1, &fromLeaf));
  EXPECT_NE(fromRoot, nullptr);
  EXPECT_EQ(fromRoot, fromLeaf);
  for (int kind : {0, 2, -1}) {
    // None is preset to a real pointer to show that a refused kind writes nullptr.
    FI::Solver* none = fromRoot;
    EXPECT_FALSE(model.Root()->GetSolver(kind, &none));
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_FALSE(model.Root()->GetSolver(1, nullptr));
  EXPECT_NE(model.Save().find("<Solver"), std::string::npos) << "the solver description is saved";

  // Integration shows the simulated time on the root, with the change notification.
  NotifyLog log;
  ASSERT_TRUE(NotifyLog::Watch(model.Root(), log.Make("R"), FINotifyChanged));
  FI::FIMessageChain chain;
  fromRoot->SynchronousIntegrate(1.0, chain);
  // The chain owns the messages the integration produced; DestroyAll frees them.
  chain.DestroyAll();
  FIAttribute time;
  model.Root()->GetAttribute("time", time);
  EXPECT_DOUBLE_EQ(time.dval(), 1.0);
  const Events events = log.Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "R:2");
}

TEST_F(NodeRequestTest, ClientReadsWhileTheSolverThreadSetsTheTime) {
  FIHost::Model& model = Load(R"(<Model name="R">
    <Solver timeStep="1" stepDelayMs="1"><Step name="s"/></Solver>
    <Node name="A"/><Node name="B"/>
  </Model>)");
  FI::Solver* solver = nullptr;
  ASSERT_TRUE(model.Root()->GetSolver(1, &solver));
  // The counter is atomic because the handler runs on the solver's thread.
  std::atomic<int> changes{0};
  struct Counter {
    static void Handler(void* client, FINotifyType) { ++*static_cast<std::atomic<int>*>(client); }
  };
  ASSERT_TRUE(model.Root()->AttachNotify(&changes, FINotifyChanged, &Counter::Handler));
  // 40 steps of timeStep 1, each delayed 1 ms, so the worker is still writing while the loop
  // reads.
  solver->AsynchronousIntegrate(40);
  // Read and move about the model while the worker writes "time".
  int reads = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The loop reads at least once and stops when the solver finishes; the deadline stops it from
  // hanging if the solver never finishes.
  while ((solver->IsRunning() || reads == 0) && std::chrono::steady_clock::now() < deadline) {
    FIAttribute time;
    model.Root()->GetAttribute("time", time);
    CursorPtr cursor = MemberCursor(model.Root(), 2);
    EXPECT_TRUE(cursor->SeekName(0, "B"));
    ++reads;
    // Give the worker a turn: where threads share one processor (valgrind serialises them),
    // a reader that never pauses could keep the model lock from it until the deadline.
    std::this_thread::yield();
  }
  EXPECT_FALSE(solver->IsRunning());
  // 40 steps of 1 each leave time at 40.
  EXPECT_EQ(AttributeOf(model.Root(), "time"), "40");
  EXPECT_GE(changes.load(), 1);
}

TEST_F(NodeRequestTest, ModelGoesAwayWhileItsSolverRuns) {
  {
    FIHost::Model& model = Load(R"(<Model name="R">
      <Solver timeStep="1" stepDelayMs="5"><Step name="s"/></Solver>
    </Model>)");
    FI::Solver* solver = nullptr;
    ASSERT_TRUE(model.Root()->GetSolver(1, &solver));
    // 1000 steps of 5 ms each keep the worker busy well past DropModels.
    solver->AsynchronousIntegrate(1000);
    DropModels();  // stops and joins the worker first, then frees the nodes
  }
}

}  // namespace
