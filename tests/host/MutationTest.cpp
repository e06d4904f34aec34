// Model changes and the notifications they send; registrations; removed nodes.
#include <algorithm>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace {

using hosttest::AttributeOf;
using hosttest::ChildNames;
using hosttest::CursorPtr;
using hosttest::MemberCursor;
using hosttest::NameOf;
using hosttest::NotifyLog;
using Events = std::vector<std::string>;

constexpr const char* kTree = R"(<Model name="R">
  <Node name="A">
    <Node name="B">
      <Node name="C"/>
    </Node>
    <Node name="D"/>
  </Node>
  <Node name="E"/>
</Model>)";

// Every node of kTree watched for every kind by a listener named after it.
class MutationTest : public hosttest::HostTest {
 protected:
  // Loads the tree and gives each of its six nodes, the root included, its own listener for all
  // three notification kinds. The model stays owned by the fixture, so tests hold only the
  // returned reference and must not use it after DropModels.
  FIHost::Model& LoadWatched(const char* xml = kTree) {
    FIHost::Model& model = Load(xml);
    for (const char* path : {"", "A", "A.B", "A.B.C", "A.D", "E"}) {
      FI::Entry* node = model.Find(path);
      // The empty path finds the root, which is logged as "R". Every other listener takes the name
      // of its node, so a logged event such as "C:2" reads as the listener's name, then the kind
      // it was delivered.
      NotifyLog::Listener* listener = log_.Make(*path == '\0' ? "R" : NameOf(node));
      for (FINotifyType kind : {FINotifyDeleted, FINotifyInvalid, FINotifyChanged}) {
        // A freshly loaded node is expected to accept every kind, so all eighteen registrations
        // must succeed.
        EXPECT_TRUE(NotifyLog::Watch(node, listener, kind));
      }
    }
    return model;
  }

  // Shared record of deliveries. Take hands back what was logged since the last Take, which is
  // also how tests throw away events they do not check.
  NotifyLog log_;
};

// Each case runs on a fresh watched model. The expected order starts at the changed node and
// climbs through its ancestors to the root. A removal logs kind 0 for the removed node and then
// its descendants (B, then C), and kind 1 for the ancestors above it.
TEST_F(MutationTest, EachChangeNotifiesItsNodesInOrder) {
  struct Case {
    const char* name;
    // Returns whether the model accepted the change.
    bool (*change)(FIHost::Model&);
    Events expected;
  };
  const Case cases[] = {
      {"set attribute",
       [](FIHost::Model& m) { return m.SetAttribute(m.Find("A.B.C"), "value", 5); },
       {"C:2", "B:2", "A:2", "R:2"}},
      {"set attribute on the root",
       [](FIHost::Model& m) { return m.SetAttribute(m.Root(), "time", 1.5); },
       {"R:2"}},
      {"insert", [](FIHost::Model& m) { return m.Insert(m.Find("A.B"), "<Node name=\"N\"/>", 0) != nullptr; },
       {"B:1", "A:1", "R:1"}},
      {"rename", [](FIHost::Model& m) { return m.Rename(m.Find("A.B"), "B2"); },
       {"B:1", "A:1", "R:1"}},
      {"remove", [](FIHost::Model& m) { return m.Remove(m.Find("A.B")); },
       {"B:0", "C:0", "A:1", "R:1"}},
      {"remove a leaf", [](FIHost::Model& m) { return m.Remove(m.Find("E")); }, {"E:0", "R:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FIHost::Model& model = LoadWatched();
    EXPECT_TRUE(c.change(model));
    EXPECT_EQ(log_.Take(), c.expected);
    // Releases the models so that the next case loads and watches a new tree instead of seeing
    // this case's changes.
    DropModels();
  }
}

TEST_F(MutationTest, ChangesAreVisibleAndRejectedChangesSendNothing) {
  FIHost::Model& model = LoadWatched();
  FIHost::Model& other = Load(kTree);

  // Index 1 among A's children B and D places N between them, giving "B N D". The nested M and the
  // attribute k come along with the fragment.
  FI::Entry* n = model.Insert(model.Find("A"), R"(<Node name="N" k="v"><Node name="M"/></Node>)", 1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(ChildNames(model.Find("A")), "B N D");
  EXPECT_NE(model.Find("A.N.M"), nullptr);
  EXPECT_EQ(AttributeOf(n, "k"), "v");
  // An index of -1 appends.
  EXPECT_NE(model.Insert(model.Find("A"), R"(<Node name="Z"/>)", -1), nullptr);
  // A now has four children (B N D Z), so index 4 is the child count and still appends. Valid
  // indexes therefore run from -1 to the count.
  EXPECT_NE(model.Insert(model.Find("A"), R"(<Node name="Y"/>)", 4), nullptr);
  EXPECT_EQ(ChildNames(model.Find("A")), "B N D Z Y");
  EXPECT_EQ(model.LastError(), "");
  // Drops the events of the setup inserts so that each rejected change below is checked against an
  // empty log.
  log_.Take();

  struct Rejected {
    const char* name;
    bool (*change)(FIHost::Model&, FIHost::Model&);
    // An empty string matches any LastError, since find("") returns 0. For those cases only the
    // false result and the silent log are checked.
    const char* error;  // part of LastError for inserts
  };
  const Rejected rejected[] = {
      {"insert past the end", [](FIHost::Model& m, FIHost::Model&) {
         // E has no children, so the only valid indexes are -1 and 0, and 1 is past the end.
         return m.Insert(m.Find("E"), "<Node name=\"x\"/>", 1) != nullptr; }, "out of range"},
      {"insert below -1", [](FIHost::Model& m, FIHost::Model&) {
         return m.Insert(m.Find("E"), "<Node name=\"x\"/>", -2) != nullptr; }, "out of range"},
      {"insert a bad fragment", [](FIHost::Model& m, FIHost::Model&) {
         // The newline puts <Bad> on the fragment's second line, which the error message must
         // report.
         return m.Insert(m.Find("E"), "<Node name=\"x\">\n<Bad/></Node>", 0) != nullptr; },
       "line 2: unexpected element <Bad>"},
      {"insert a model", [](FIHost::Model& m, FIHost::Model&) {
         return m.Insert(m.Find("E"), "<Model name=\"x\"/>", 0) != nullptr; }, "must be <Node>"},
      {"insert under another model's node", [](FIHost::Model& m, FIHost::Model& o) {
         return m.Insert(o.Find("E"), "<Node name=\"x\"/>", 0) != nullptr; }, "not a node of this model"},
      {"remove the root", [](FIHost::Model& m, FIHost::Model&) { return m.Remove(m.Root()); }, ""},
      {"remove another model's node", [](FIHost::Model& m, FIHost::Model& o) { return m.Remove(o.Find("E")); }, ""},
      {"remove null", [](FIHost::Model& m, FIHost::Model&) { return m.Remove(nullptr); }, ""},
      {"rename to empty", [](FIHost::Model& m, FIHost::Model&) { return m.Rename(m.Find("E"), ""); }, ""},
      {"set an empty name", [](FIHost::Model& m, FIHost::Model&) { return m.SetAttribute(m.Find("E"), "", 1); }, ""},
      {"set name", [](FIHost::Model& m, FIHost::Model&) { return m.SetAttribute(m.Find("E"), "name", "x"); }, ""},
      {"set a non-XML name", [](FIHost::Model& m, FIHost::Model&) { return m.SetAttribute(m.Find("E"), "a b", 1); }, ""},
      {"set on another model", [](FIHost::Model& m, FIHost::Model& o) { return m.SetAttribute(o.Find("E"), "v", 1); }, ""},
  };
  // Every rejected change must return false, deliver nothing, and leave a LastError containing the
  // expected text.
  for (const Rejected& r : rejected) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(r.change(model, other));
    EXPECT_EQ(log_.Take(), Events{});
    EXPECT_NE(model.LastError().find(r.error), std::string::npos) << model.LastError();
  }
  // After all the rejections, E still has no children. Its name is not readable as an ordinary
  // attribute, so the refused "set name" shows up here only as "<null>".
  EXPECT_EQ(ChildNames(model.Find("E")), "");
  EXPECT_EQ(AttributeOf(model.Find("E"), "name"), "<null>");
}

// Replacing a keeps it ahead of b, while the new name c goes last. A default FIAttribute saves as
// an empty value, and 3.25 saves exactly as written.
TEST_F(MutationTest, SetAttributeReplacesInPlaceAndAppendsNewNames) {
  FIHost::Model& model = Load(R"(<Model name="R"><Node name="S" a="1" b="2"/></Model>)");
  FI::Entry* s = model.Find("S");
  ASSERT_TRUE(model.SetAttribute(s, "a", 3.25));
  ASSERT_TRUE(model.SetAttribute(s, "c", FIAttribute()));
  EXPECT_EQ(model.Save(), "<Model name=\"R\">\n  <Node name=\"S\" a=\"3.25\" b=\"2\" c=\"\"/>\n</Model>\n");
}

// Traces the children m, x(id 1), k, x(id 2). The first rename gives m z k x(2), and the second
// gives x z k x(2). Find("x") then returns the former m, which has no id, and "x#1" returns the
// node with id 2.
TEST_F(MutationTest, RenameAndRemoveKeepNameSeeksRight) {
  FIHost::Model& model = Load(
      R"(<Model name="R"><Node name="m"/><Node name="x" id="1"/><Node name="k"/><Node name="x" id="2"/></Model>)");
  ASSERT_TRUE(model.Rename(model.Find("x"), "z"));
  ASSERT_TRUE(model.Rename(model.Find("m"), "x"));
  EXPECT_EQ(ChildNames(model.Root()), "x z k x");
  EXPECT_EQ(AttributeOf(model.Find("x"), "id"), "<null>");
  EXPECT_EQ(AttributeOf(model.Find("x#1"), "id"), "2");
  EXPECT_EQ(AttributeOf(model.Find("z"), "id"), "1");
  EXPECT_EQ(model.Find("m"), nullptr);
  // A cursor's name seeks must agree with Find about which x is which after the renames. After it
  // moves past the first x, it has to land on the node with id 2.
  CursorPtr cursor = MemberCursor(model.Root(), 2);
  ASSERT_TRUE(cursor->SeekName(0, "x"));
  ASSERT_TRUE(cursor->Seek(1, 1));
  ASSERT_TRUE(cursor->SeekName(1, "x"));
  FI::EntryPtr found;
  EXPECT_EQ(AttributeOf(cursor->GetCurrent(found).get(), "id"), "2");

  ASSERT_TRUE(model.Remove(model.Find("z")));
  // After z goes, the children are x k x(2). Inserting at index 1 gives x x(3) k x(2), so the
  // occurrence numbers shift: x#1 is id 3, x#2 is id 2, and there is no x#3.
  ASSERT_NE(model.Insert(model.Root(), R"(<Node name="x" id="3"/>)", 1), nullptr);
  EXPECT_EQ(ChildNames(model.Root()), "x x k x");
  EXPECT_EQ(AttributeOf(model.Find("x#1"), "id"), "3");
  EXPECT_EQ(AttributeOf(model.Find("x#2"), "id"), "2");
  EXPECT_EQ(model.Find("x#3"), nullptr);
  EXPECT_EQ(model.Find("z"), nullptr);
}

TEST_F(MutationTest, NamesStayRightThroughManyRenamesAndRemovals) {
  // Names come and go: many nodes share one, a name's last node is renamed away and the name
  // comes back later, so the model's store of names grows, shrinks and fills its gaps again.
  std::string xml = "<Model name=\"R\">";
  // Names cycle through n0 to n96 over 400 nodes. Node i is therefore occurrence i / 97 of its
  // name; for example, node 200 is n6#2.
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    names.push_back("n" + std::to_string(i % 97));
    xml += "<Node name=\"" + names.back() + "\"/>";
  }
  FIHost::Model& model = Load(xml + "</Model>");
  std::vector<FI::Entry*> nodes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    nodes.push_back(model.Find(names[i] + "#" + std::to_string(i / 97)));
    ASSERT_NE(nodes.back(), nullptr) << i;
  }
  // A fixed seed makes the linear congruential sequence, and so every rename, the same on each
  // run.
  unsigned seed = 7;
  for (int round = 0; round < 6; ++round) {
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      seed = seed * 1103515245u + 12345u;
      const std::size_t i = (seed >> 8) % nodes.size();
      // Even rounds draw from 1000 names, so most names are unique. Odd rounds draw from 13, so
      // many nodes share each name.
      names[i] = "r" + std::to_string((seed >> 4) % (round % 2 == 0 ? 1000 : 13));
      ASSERT_TRUE(model.Rename(nodes[i], names[i]));
    }
    // Each held pointer must still report the name last given to it, whatever the other renames
    // did.
    for (std::size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(NameOf(nodes[i]), names[i]) << i;
  }
  // Removes nodes 0, 3, 6 and so on, 134 in all. The remaining nodes keep their relative order,
  // which the expected string rebuilds.
  for (std::size_t i = 0; i < nodes.size(); i += 3) ASSERT_TRUE(model.Remove(nodes[i]));
  std::string expected;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i % 3 == 0) continue;
    expected += (expected.empty() ? "" : " ") + names[i];
  }
  EXPECT_EQ(ChildNames(model.Root()), expected);
  // Brings back the name of the first removed node at index 0. Find by that name must then return
  // the new node first.
  ASSERT_NE(model.Insert(model.Root(), "<Node name=\"" + names[0] + "\"/>", 0), nullptr);
  EXPECT_EQ(NameOf(model.Find(names[0])), names[0]);
}

TEST_F(MutationTest, RegistrationsFollowAcceptedKindsAndKeepTheFirstHandler) {
  FIHost::Model& model = Load(kTree);
  FI::Entry* b = model.Find("A.B");
  NotifyLog::Listener* one = log_.Make("one");
  // The mask has one bit per kind, shifted by the kind's value. Here only Deleted is accepted.
  model.SetAccepted(b, 1u << FINotifyDeleted);
  EXPECT_TRUE(NotifyLog::Watch(b, one, FINotifyDeleted));
  EXPECT_FALSE(NotifyLog::Watch(b, one, FINotifyInvalid));
  EXPECT_FALSE(NotifyLog::Watch(b, one, FINotifyChanged));
  // Kind 3 is outside the three kinds and is refused even though it has a real handler.
  EXPECT_FALSE(b->AttachNotify(one, static_cast<FINotifyType>(3), &NotifyLog::Handler));
  // With Invalid refused by the mask, at least one of these attaches with a null handler must
  // fail.
  EXPECT_FALSE(b->AttachNotify(one, FINotifyDeleted, nullptr) &&
               b->AttachNotify(one, FINotifyInvalid, nullptr));
  // Setting the three low bits accepts every kind again.
  model.SetAccepted(b, 7);

  // The handler lambda captures nothing so that it converts to the plain function pointer
  // AttachNotify takes. Its log must therefore be static.
  static Events second;
  second.clear();
  auto other = [](void*, FINotifyType kind) { second.push_back("other:" + std::to_string(kind)); };
  EXPECT_TRUE(NotifyLog::Watch(b, one, FINotifyChanged));
  // Attaching the same client for the same kind again reports success, but the first handler stays
  // registered.
  EXPECT_TRUE(b->AttachNotify(one, FINotifyChanged, other)) << "a second attach answers true";
  ASSERT_TRUE(model.SetAttribute(b, "v", 1));
  EXPECT_EQ(log_.Take(), Events{"one:2"}) << "and the first handler stays";
  EXPECT_TRUE(second.empty());

  // A detach succeeds once. A second detach, or one for a kind never attached, returns false.
  EXPECT_TRUE(b->DettachNotify(one, FINotifyChanged));
  EXPECT_FALSE(b->DettachNotify(one, FINotifyChanged));
  EXPECT_FALSE(b->DettachNotify(one, FINotifyInvalid));
  ASSERT_TRUE(model.SetAttribute(b, "v", 2));
  EXPECT_EQ(log_.Take(), Events{});

  // Refusing a kind later keeps what was registered before.
  EXPECT_TRUE(NotifyLog::Watch(b, one, FINotifyInvalid));
  // Clearing the mask after registering does not cancel the Invalid registration, so the rename
  // still reaches "one".
  model.SetAccepted(b, 0);
  ASSERT_TRUE(model.Rename(b, "B2"));
  EXPECT_EQ(log_.Take(), Events{"one:1"});
}

TEST_F(MutationTest, DetachingAndAttachingAgainAmongManyListeners) {
  FIHost::Model& model = Load(kTree);
  FI::Entry* b = model.Find("A.B");
  // Deliveries run in client address order; the log is sorted so that only the set counts.
  auto delivered = [&](int value) {
    EXPECT_TRUE(model.SetAttribute(b, "v", value));
    Events events = log_.Take();
    std::sort(events.begin(), events.end());
    return events;
  };
  std::vector<NotifyLog::Listener*> listeners;
  for (int i = 0; i < 40; ++i) listeners.push_back(log_.Make("l" + std::to_string(100 + i)));
  for (NotifyLog::Listener* l : listeners) ASSERT_TRUE(NotifyLog::Watch(b, l, FINotifyChanged));
  // Every other one leaves, then a few come back: with a handler of their own this time.
  for (std::size_t i = 0; i < listeners.size(); i += 2) {
    ASSERT_TRUE(b->DettachNotify(listeners[i], FINotifyChanged));
  }
  EXPECT_FALSE(b->DettachNotify(listeners[0], FINotifyChanged)) << "detached already";
  static Events returned;
  returned.clear();
  auto back = [](void* client, FINotifyType) {
    returned.push_back(static_cast<NotifyLog::Listener*>(client)->name);
  };
  // Two detached listeners come back with the back handler. They must be heard through returned
  // only, not in log_, which now gets only the odd ones.
  EXPECT_TRUE(b->AttachNotify(listeners[0], FINotifyChanged, back));
  EXPECT_TRUE(b->AttachNotify(listeners[4], FINotifyChanged, back));
  Events expected;
  for (std::size_t i = 1; i < listeners.size(); i += 2) expected.push_back(listeners[i]->name + ":2");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(delivered(1), expected);
  std::sort(returned.begin(), returned.end());
  EXPECT_EQ(returned, (Events{"l100", "l104"})) << "a pair attached again takes its new handler";
  // All of them gone, then one back: only that one hears of the next change.
  for (NotifyLog::Listener* l : listeners) b->DettachNotify(l, FINotifyChanged);
  returned.clear();
  EXPECT_EQ(delivered(2), Events{});
  EXPECT_TRUE(returned.empty());
  ASSERT_TRUE(NotifyLog::Watch(b, listeners[7], FINotifyChanged));
  EXPECT_EQ(delivered(3), Events{"l107:2"});
}

// Listeners that change registrations while they are being called.
struct Meddler {
  FI::Entry* node;
  Meddler* victim;
  std::vector<std::string>* calls;
  std::string name;
  // Logs the call, then detaches itself and its victim for the kind being delivered. Both detaches
  // must succeed in the middle of a delivery.
  static void Handler(void* client, FINotifyType kind) {
    auto* self = static_cast<Meddler*>(client);
    self->calls->push_back(self->name);
    EXPECT_TRUE(self->node->DettachNotify(self, kind));
    if (self->victim != nullptr) {
      EXPECT_TRUE(self->node->DettachNotify(self->victim, kind));
    }
  }
};

TEST_F(MutationTest, HandlersMayDetachThemselvesAndOthersDuringDelivery) {
  FIHost::Model& model = Load(kTree);
  FI::Entry* c = model.Find("A.B.C");
  std::vector<std::string> calls;
  // Called in ascending address order: m0 detaches itself and m1, so m1 is skipped; m2
  // detaches itself.
  Meddler m[3] = {{c, nullptr, &calls, "m0"}, {c, nullptr, &calls, "m1"}, {c, nullptr, &calls, "m2"}};
  // The array lies in ascending address order, so m0 runs first. Detaching m1 there means m1 must
  // not be called, even though that delivery was already under way.
  m[0].victim = &m[1];
  for (Meddler& each : m) ASSERT_TRUE(c->AttachNotify(&each, FINotifyChanged, &Meddler::Handler));
  ASSERT_TRUE(model.SetAttribute(c, "v", 1));
  EXPECT_EQ(calls, (std::vector<std::string>{"m0", "m2"}));
  calls.clear();
  ASSERT_TRUE(model.SetAttribute(c, "v", 2));
  EXPECT_TRUE(calls.empty()) << "every listener has detached";
}

// A listener that removes the node it hears about, and one that drops the last reference.
struct Remover {
  FIHost::Model* model;
  FI::Entry* target;
  int calls = 0;
  // Clears target before removing it. The removal sends Deleted back to this same handler, which
  // must then find nothing left to remove.
  static void Handler(void* client, FINotifyType) {
    auto* self = static_cast<Remover*>(client);
    ++self->calls;
    if (self->target != nullptr) {
      FI::Entry* target = self->target;
      self->target = nullptr;
      EXPECT_TRUE(self->model->Remove(target));
    }
  }
};

TEST_F(MutationTest, HandlerMayChangeTheModelDuringDelivery) {
  FIHost::Model& model = Load(kTree);
  // The change to A.B climbs to the root, whose handler removes A.D. The Deleted registration on
  // A.D then calls the handler a second time.
  Remover remover{&model, model.Find("A.D")};
  ASSERT_TRUE(model.Root()->AttachNotify(&remover, FINotifyChanged, &Remover::Handler));
  ASSERT_TRUE(model.Find("A.D")->AttachNotify(&remover, FINotifyDeleted, &Remover::Handler));
  ASSERT_TRUE(model.SetAttribute(model.Find("A.B"), "v", 1));
  EXPECT_EQ(remover.calls, 2) << "the change, then the removal it caused";
  EXPECT_EQ(ChildNames(model.Find("A")), "B");
}

TEST_F(MutationTest, RemovedNodeStaysAliveAndKeepsWorking) {
  FIHost::Model& model = LoadWatched();
  // Retain keeps B alive after Remove drops it from the model. The cursor, made before the
  // removal, keeps walking B's children.
  FI::EntryPtr b = FI::EntryPtr::Retain(model.Find("A.B"));
  CursorPtr overB = MemberCursor(b.get(), 2);
  ASSERT_TRUE(model.Remove(b.get()));
  // Discards the removal's notifications so that the later checks see only what the changes to the
  // detached B send.
  log_.Take();
  EXPECT_EQ(model.Find("A.B"), nullptr);
  EXPECT_EQ(NameOf(b.get()), "B");
  EXPECT_EQ(hosttest::CurrentName(*overB), "C");
  EXPECT_EQ(ChildNames(b.get()), "C");

  // Changes to a removed node work; they reach the node only, as it has no parent now.
  EXPECT_TRUE(model.SetAttribute(b.get(), "v", 1));
  EXPECT_EQ(log_.Take(), (Events{"B:2"}));
  EXPECT_TRUE(model.Rename(b.get(), "B2"));
  EXPECT_EQ(log_.Take(), (Events{"B:1"}));
  FIAttribute result;
  // A request sent to a removed node answers with this message.
  b->NodeRequestH(FIAttribute(), FIAttribute(), result);
  EXPECT_STREQ(result.c_str(), "Node is not in the model");

  // It is no longer part of the model.
  EXPECT_FALSE(model.Remove(b.get()));
  // C is the cursor's current member, taken from the removed subtree. Remove must refuse it too.
  FI::EntryPtr c;
  overB->GetCurrent(c);
  EXPECT_FALSE(model.Remove(c.get())) << "nor is anything below it";
  EXPECT_EQ(model.Insert(b.get(), "<Node name=\"x\"/>", 0), nullptr);
  EXPECT_NE(model.LastError().find("not in the model"), std::string::npos);
  EXPECT_EQ(ChildNames(model.Find("A")), "D");
}

TEST_F(MutationTest, NodesHeldPastTheModelKeepWorking) {
  FI::EntryPtr c;
  CursorPtr overA;
  {
    FIHost::Model& model = Load(kTree);
    c = FI::EntryPtr::Retain(model.Find("A.B.C"));
    overA = MemberCursor(model.Find("A"), 2);
    // Drops the models while c and overA still hold references. Everything after this runs on
    // nodes that have outlived their model.
    DropModels();
  }
  EXPECT_EQ(NameOf(c.get()), "C");
  EXPECT_EQ(hosttest::CurrentName(*overA), "B");
  FIAttribute result;
  // Setting an attribute still works on an orphaned node; the result is null and the value reads
  // back.
  c->NodeRequestA("v", 4, FIAttribute(), result);
  EXPECT_TRUE(result.IsNull());
  EXPECT_EQ(AttributeOf(c.get(), "v"), "4");
  // Preset to a non-null value so that the check sees GetSolver clear it when it fails.
  FI::Solver* solver = reinterpret_cast<FI::Solver*>(1);
  EXPECT_FALSE(c->GetSolver(1, &solver));
  EXPECT_EQ(solver, nullptr);
}

TEST_F(MutationTest, RemovingALinkTargetDropsTheLinksToIt) {
  // A link shows as a child named after its target, so P's children read "B Q". B's own link
  // points at A, inside the subtree about to go.
  FIHost::Model& model = Load(R"(<Model name="R">
    <Node name="A"><Node name="B"><Link target="A"/></Node></Node>
    <Node name="P"><Link target="A.B"/><Node name="Q"/></Node>
  </Model>)");
  NotifyLog::Listener* p = log_.Make("P");
  NotifyLog::Listener* r = log_.Make("R");
  ASSERT_TRUE(NotifyLog::Watch(model.Find("P"), p, FINotifyInvalid));
  ASSERT_TRUE(NotifyLog::Watch(model.Root(), r, FINotifyInvalid));
  EXPECT_EQ(ChildNames(model.Find("P")), "B Q");
  FI::EntryPtr a = FI::EntryPtr::Retain(model.Find("A"));
  ASSERT_TRUE(model.Remove(a.get()));
  // The root hears about the removal before P, whose link to A.B is dropped.
  EXPECT_EQ(log_.Take(), (Events{"R:1", "P:1"}));
  EXPECT_EQ(ChildNames(model.Find("P")), "Q");
  EXPECT_EQ(ChildNames(model.Find("")), "P");
  EXPECT_EQ(ChildNames(a.get()), "B");
  EXPECT_EQ(ChildNames(model.Find("P")), "Q");
  FI::EntryPtr b;
  MemberCursor(a.get(), 2)->GetCurrent(b);
  // B's link to A goes as well, although both stay alive through the retained pointer.
  EXPECT_EQ(ChildNames(b.get()), "") << "the removed subtree keeps no link";
}

TEST_F(MutationTest, RenamingALinkTargetRenamesTheLinkEntry) {
  // The link in P sits between m and z, named after its target A.
  FIHost::Model& model = Load(R"(<Model name="R">
    <Node name="A"/><Node name="P"><Node name="m"/><Link target="A"/><Node name="z"/></Node>
  </Model>)");
  NotifyLog::Listener* p = log_.Make("P");
  ASSERT_TRUE(NotifyLog::Watch(model.Find("P"), p, FINotifyInvalid));
  // Renaming the target renames the link entry in place and sends Invalid to the link's parent.
  // The saved link carries the new name and the new target.
  ASSERT_TRUE(model.Rename(model.Find("A"), "y"));
  EXPECT_EQ(log_.Take(), Events{"P:1"});
  EXPECT_EQ(ChildNames(model.Find("P")), "m y z");
  EXPECT_EQ(model.Find("P.y"), model.Find("y"));
  EXPECT_EQ(model.Find("P.A"), nullptr);
  EXPECT_NE(model.Save().find("<Link name=\"y\" target=\"y\"/>"), std::string::npos);
}

TEST_F(MutationTest, InsertedFragmentMayLinkIntoTheModel) {
  FIHost::Model& model = Load(kTree);
  // Link targets in a fragment resolve against the model, so E.N.B reaches the same node as A.B.
  FI::Entry* n = model.Insert(model.Find("E"), R"(<Node name="N"><Link target="A.B"/></Node>)", 0);
  ASSERT_NE(n, nullptr) << model.LastError();
  EXPECT_EQ(model.Find("E.N.B.C"), model.Find("A.B.C"));
  // A fragment cannot link to a path inside itself, since that path does not exist in the model
  // until the insert is done.
  EXPECT_EQ(model.Insert(model.Find("E"), R"(<Node name="M"><Link target="E.M"/></Node>)", 0), nullptr)
      << "the fragment is not in the model while it is read";
  EXPECT_NE(model.LastError().find("names no node"), std::string::npos);
}

TEST_F(MutationTest, NodesOrderByCreation) {
  FIHost::Model& model = Load(kTree);
  const char* order[] = {"", "A", "A.B", "A.B.C", "A.D", "E"};
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) {
      SCOPED_TRACE(std::string(order[i]) + " vs " + order[j]);
      // Compare answers -1, 0 or 1 by creation order. For a loaded tree, creation order is
      // document order.
      const int sign = model.Find(order[i])->Compare(FI::EntryPtr::Retain(model.Find(order[j])));
      EXPECT_EQ(sign, i < j ? -1 : i > j ? 1 : 0);
    }
  }
  // F sits first among the root's children but was created last, so it compares after E.
  FI::Entry* later = model.Insert(model.Root(), "<Node name=\"F\"/>", 0);
  EXPECT_GT(later->Compare(FI::EntryPtr::Retain(model.Find("E"))), 0);
  // Every node compares greater than the empty entry.
  EXPECT_GT(model.Root()->Compare(FI::GetEmptyEntryPtr()), 0);
}

}  // namespace
