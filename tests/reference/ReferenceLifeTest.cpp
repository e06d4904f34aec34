// A reference's life against the in-memory host: tracking, stale and deleted states, listeners
// and their order, deferred Delete, destruction notices, clones, and models that go first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ReferenceTestSupport.h"

using fi::core::FIReferenceBase;

namespace reftest {
namespace {

class ReferenceLife : public ReferenceTest {};

TEST_F(ReferenceLife, CreatedFromAPathOnlyOnANode) {
  IteratorPtr it = At("Plant.Unit#1.T");
  ReferencePtr ref(it->CreateReference());
  ASSERT_TRUE(ref);
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kValid);
  EXPECT_EQ(PathOf(*ref), "R.Plant.Unit.T");
  EXPECT_EQ(ref->Depth(), 3);
  EXPECT_EQ(ValueOf(*ref), "2");
  // The reference has its own iterator: moving the source changes nothing for it.
  ASSERT_TRUE(it->MoveToParent());
  EXPECT_EQ(ValueOf(*ref), "2");
  // An iterator that ran past the last child stands on no node: no reference.
  IteratorPtr past = At("Plant.Stream#1");
  EXPECT_FALSE(past->MoveToNext());
  EXPECT_EQ(past->CreateReference(), nullptr);
}

// What makes a reference tracked, and how it starts.
TEST_F(ReferenceLife, TrackingDependsOnWhatTheHostAccepts) {
  struct Case {
    const char* setup;
    std::function<void()> accept;
    int state;  // right after creation
  };
  const Case cases[] = {
      {"everything accepted", [] {}, FIReferenceBase::kValid},
      // the parent reports changes
      {"node refuses deletion",
       [this] { Host().SetAccepted(Node("Plant.Unit#1.T"), kNoDeletion); },
       FIReferenceBase::kValid},
      {"only the root accepts invalidation",
       [this] {
         Untrack("Plant.Unit#1.T");
         Host().SetAccepted(Node(""), kAll);
       },
       FIReferenceBase::kValid},
      {"nothing accepted", [this] { Untrack("Plant.Unit#1.T"); }, FIReferenceBase::kStale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    Load(kPlant);
    c.accept();
    ReferencePtr ref = Ref("Plant.Unit#1.T");
    EXPECT_EQ(StateOf(ref.get()), c.state);
    // Every guarded operation succeeds; an untracked reference is stale again after each.
    EXPECT_EQ(ValueOf(*ref), "2");
    EXPECT_EQ(ValueOf(*ref), "2");
    EXPECT_EQ(StateOf(ref.get()), c.state);
  }
}

TEST_F(ReferenceLife, NodeDeletionTellsDeletionAndInvalidationListenersOnce) {
  Log log;
  Client clients[3] = {{"del", &log}, {"inv", &log}, {"chg", &log}};
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  ASSERT_TRUE(ref->AttachNotify(&clients[0], FINotifyDeleted, Listen));
  ASSERT_TRUE(ref->AttachNotify(&clients[1], FINotifyInvalid, Listen));
  ASSERT_TRUE(ref->AttachNotify(&clients[2], FINotifyChanged, Listen));
  // The node's ancestor goes: the node reports its deletion.
  ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1")));
  EXPECT_EQ(Join(log), "del:1 inv:1");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kDeleted);
  EXPECT_EQ(ValueOf(*ref), "Node deleted");
  EXPECT_EQ(PathOf(*ref), "R.Plant.Unit.T");  // the last position is still described
  // A deleted reference accepts no listener but still removes them.
  EXPECT_FALSE(ref->AttachNotify(&clients[2], FINotifyDeleted, Listen));
  EXPECT_TRUE(ref->DettachNotify(&clients[2], FINotifyChanged));
  log.clear();
  ref.reset();
  EXPECT_EQ(Join(log), "del:1 inv:1");
}

TEST_F(ReferenceLife, AncestorChangeMakesStaleAndTellsInvalidationListeners) {
  Log log;
  Client inv{"inv", &log};
  Host().SetAccepted(Node("Plant.Unit#1.T"), kNoDeletion);  // tracked by the parent only
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  ASSERT_TRUE(ref->AttachNotify(&inv, FINotifyInvalid, Listen));
  // A data change is no structural change.
  ASSERT_TRUE(Host().SetAttribute(Node("Plant.Unit#1"), "value", FIAttribute("x")));
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kValid);
  // The parent renamed: told at once. The position is recorded by the names as they are
  // then, so the node is found again.
  ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1"), "Cell"));
  EXPECT_EQ(Join(log), "inv:1");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
  EXPECT_EQ(ValueOf(*ref), "2");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kValid);
  EXPECT_EQ(PathOf(*ref), "R.Plant.Cell.T");
  // The node goes without reporting it; its parent reports the change. The recorded way no
  // longer leads anywhere: first the invalid outcome (listeners told), then the deleted one.
  log.clear();
  ASSERT_TRUE(Host().Remove(Node("Plant.Cell.T")));
  EXPECT_EQ(Join(log), "inv:1");
  EXPECT_EQ(ValueOf(*ref), "Node invalid");
  EXPECT_EQ(Join(log), "inv:1 inv:1");
  EXPECT_EQ(ValueOf(*ref), "Node deleted");
  EXPECT_EQ(Join(log), "inv:1 inv:1");
}

// A reference whose node reports its deletion went stale at a first change; further changes
// reach it without a new notice (it is stale already, or they happen above the ancestor that
// reports). The node it holds is still in the model, and that is the node it finds again.
TEST_F(ReferenceLife, StaleReferenceFollowsItsNodeThroughLaterChanges) {
  struct Case {
    const char* later;  // after a child was added to the parent (the reference went stale)
    std::function<void()> change;
    const char* value;  // the reference's answer
    const char* path;   // where it then stands
  };
  const Case cases[] = {
      {"nothing", [] {}, "2", "R.Plant.Unit.T"},
      {"a unit inserted in front",
       [this] {
         ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="Unit" value="new"/>)", 0), nullptr);
       },
       "2", "R.Plant.Unit.T"},
      {"a T inserted in front",
       [this] {
         ASSERT_NE(Host().Insert(Node("Plant.Unit#1"), R"(<Node name="T" value="new"/>)", 0),
                   nullptr);
       },
       "2", "R.Plant.Unit.T"},
      {"grandparent renamed", [this] { ASSERT_TRUE(Host().Rename(Node("Plant"), "Site")); }, "2",
       "R.Site.Unit.T"},
      {"parent renamed", [this] { ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1"), "Cell")); },
       "2", "R.Plant.Cell.T"},
      {"node removed", [this] { ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1.T"))); },
       "Node deleted", "R.Plant.Unit.T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later);
    Load(kPlant);
    ReferencePtr ref = Ref("Plant.Unit#1.T");
    ASSERT_NE(Host().Insert(Node("Plant.Unit#1"), R"(<Node name="Q"/>)", -1), nullptr);
    ASSERT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
    ASSERT_NO_FATAL_FAILURE(c.change());
    EXPECT_EQ(ValueOf(*ref), c.value);
    EXPECT_EQ(PathOf(*ref), c.path);
    FIAttribute uom;
    ref->GetAttribute(FIAttribute("uom"), uom);
    EXPECT_EQ(uom.IsNull(), std::string(c.value) != "2");
  }
}

// An untracked reference looks its path up again before every guarded operation; what it finds
// after each edit of the model.
TEST_F(ReferenceLife, UntrackedReferenceLooksItsPathUpEveryTime) {
  struct Case {
    const char* edit;
    std::function<void(FIHost::Model&)> apply;
    const char* first;   // the next guarded operation
    const char* second;  // the one after it
  };
  const Case cases[] = {
      {"none", [](FIHost::Model&) {}, "2", "2"},
      {"value of T set",
       [this](FIHost::Model& m) {
         ASSERT_TRUE(m.SetAttribute(Node("Plant.Unit#1.T"), "value", FIAttribute("changed")));
       },
       "changed", "changed"},
      {"T removed", [this](FIHost::Model& m) { ASSERT_TRUE(m.Remove(Node("Plant.Unit#1.T"))); },
       "Node invalid", "Node deleted"},
      // the node it holds is still there
      {"unit renamed",
       [this](FIHost::Model& m) { ASSERT_TRUE(m.Rename(Node("Plant.Unit#1"), "Cell")); }, "2",
       "2"},
      {"unit removed", [this](FIHost::Model& m) { ASSERT_TRUE(m.Remove(Node("Plant.Unit#1"))); },
       "Node invalid", "Node deleted"},
      {"other name inserted before the unit",
       [this](FIHost::Model& m) {
         ASSERT_NE(m.Insert(Node("Plant"), R"(<Node name="Pump"/>)", 0), nullptr);
       },
       "2", "2"},
      // By names and position the unit would now be the first one; the node it holds is still
      // there, and that is where it stays.
      {"unit inserted before the units",
       [this](FIHost::Model& m) {
         ASSERT_NE(
             m.Insert(Node("Plant"), R"(<Node name="Unit"><Node name="T" value="1"/></Node>)", 0),
             nullptr);
       },
       "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Load(kPlant);
    Log log;
    Client inv{"inv", &log};
    Untrack("Plant.Unit#1.T");
    ReferencePtr ref = Ref("Plant.Unit#1.T");
    ASSERT_EQ(ValueOf(*ref), "2");
    ASSERT_TRUE(ref->AttachNotify(&inv, FINotifyDeleted, Listen));
    ASSERT_NO_FATAL_FAILURE(c.apply(Host()));
    EXPECT_TRUE(log.empty()) << "nobody reports changes to an untracked reference";
    EXPECT_EQ(ValueOf(*ref), c.first);
    EXPECT_EQ(ValueOf(*ref), c.second);
    const bool lost = std::string(c.first) == "Node invalid";
    EXPECT_EQ(Join(log), lost ? "inv:1" : "");
    EXPECT_EQ(StateOf(ref.get()), lost ? FIReferenceBase::kDeleted : FIReferenceBase::kStale);
  }
}

// At the top node there is no way to look up: an untracked reference there always finds it.
TEST_F(ReferenceLife, UntrackedReferenceOnTheTopNode) {
  Host().SetAccepted(Node(""), 0);
  ReferencePtr ref = Ref("");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
  FIAttribute count;
  EXPECT_EQ(Text(ref->NodeRequestC(FIAttribute(), count)), "1");
  ASSERT_TRUE(Host().Remove(Node("Plant")));
  EXPECT_EQ(Text(ref->NodeRequestC(FIAttribute(), count)), "0");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
}

// After a restore the position is whole again: a sibling move starts from the node found.
TEST_F(ReferenceLife, RestoredPositionMovesOnFromTheNodeFound) {
  Untrack("Plant.Unit#1");
  ReferencePtr ref = Ref("Plant.Unit#1");
  ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="Pump"/>)", 0), nullptr);
  EXPECT_EQ(ValueOf(*ref), "u1");
  IteratorPtr it(ref->CreateIterator());
  ASSERT_TRUE(it->MoveToNext());
  EXPECT_EQ(it->GetNameLength(), 6);  // "Stream", the sibling after the second unit
  FIAttribute value;
  EXPECT_EQ(Text(it->GetAttribute(FIAttribute("value"), value)), "s5");
  ASSERT_TRUE(it->MoveToPrevious());
  EXPECT_EQ(Text(it->GetAttribute(FIAttribute("value"), value)), "u1");
}

TEST_F(ReferenceLife, KeyedNodesAreFoundByTheirKeys) {
  Untrack("Plant.Stream#1");
  ReferencePtr ref = Ref("Plant.Stream#1");
  ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="Stream" value="s1"><Key value="1"/></Node>)",
                          0),
            nullptr);
  EXPECT_EQ(ValueOf(*ref), "s7");
  // A same-named node without keys in front is not taken for the keyed one.
  ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="Stream" value="plain"/>)", 0), nullptr);
  EXPECT_EQ(ValueOf(*ref), "s7");
  ASSERT_TRUE(Host().Remove(Node("Plant.Stream#3")));
  EXPECT_EQ(ValueOf(*ref), "Node invalid");
}

// A keyed node is not taken for a same-named sibling in front whose keys are only the first of
// its own.
TEST_F(ReferenceLife, KeyedNodeIsNotTakenForASiblingWithFewerKeys) {
  ASSERT_NE(Host().Insert(Node("Plant"),
                          R"(<Node name="Stream" value="s78"><Key value="7"/><Key value="8"/></Node>)",
                          -1),
            nullptr);
  Untrack("Plant.Stream#2");
  ReferencePtr ref = Ref("Plant.Stream#2");
  EXPECT_EQ(ValueOf(*ref), "s78");
  EXPECT_EQ(ValueOf(*ref), "s78");
  ASSERT_TRUE(Host().Remove(Node("Plant.Stream#2")));
  EXPECT_EQ(ValueOf(*ref), "Node invalid");
}

// A same-named sibling with the same key values goes in front of the reference's node: the
// reference stays on its own node, with its reads, writes and notices, however it is tracked. It
// looks its node up by names and keys only once the node is gone, and may then find the twin.
TEST_F(ReferenceLife, ReferenceStaysOnItsNodeWhenATwinGoesInFront) {
  struct Case {
    const char* tracking;
    std::function<void()> accept;
    const char* afterRemoval;  // once its own node is removed
  };
  const Case cases[] = {
      {"node and parent", [] {}, "Node deleted"},  // told of the deletion
      {"parent only", [this] { Host().SetAccepted(Node("Plant.Stream#0"), kNoDeletion); }, "twin"},
      {"nothing", [this] { Untrack("Plant.Stream#0"); }, "twin"},
  };
  auto valueOf = [](FI::Entry* node) {
    FIAttribute value;
    return Text(node->GetAttribute(FIAttribute("value"), value));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracking);
    Load(kPlant);
    c.accept();
    ReferencePtr ref = Ref("Plant.Stream#0");
    ASSERT_EQ(ValueOf(*ref), "s5");
    Log log;
    Client chg{"chg", &log};
    ASSERT_TRUE(ref->AttachNotify(&chg, FINotifyChanged, Listen));
    FI::Entry* own = Node("Plant.Stream#0");
    FI::Entry* twin =
        Host().Insert(Node("Plant"), R"(<Node name="Stream" value="twin"><Key value="5"/></Node>)", 0);
    ASSERT_NE(twin, nullptr);

    EXPECT_EQ(ValueOf(*ref), "s5");
    EXPECT_EQ(PathOf(*ref), "R.Plant.Stream(5)");
    FIAttribute answer;
    ref->NodeRequestA(FIAttribute("value"), FIAttribute("written"), FIAttribute(), answer);
    EXPECT_TRUE(answer.IsNull()) << answer.c_str();
    EXPECT_EQ(valueOf(own), "written");
    EXPECT_EQ(valueOf(twin), "twin");
    log.clear();
    ASSERT_TRUE(Host().SetAttribute(twin, "uom", FIAttribute("kg")));
    EXPECT_EQ(ValueOf(*ref), "written");
    EXPECT_EQ(Join(log), "") << "the twin's changes are not the reference's";
    ASSERT_TRUE(Host().SetAttribute(own, "uom", FIAttribute("g")));
    EXPECT_EQ(Join(log), "chg:2");
    // A sibling move from the reference's place starts from its own node.
    IteratorPtr it(ref->CreateIterator());
    ASSERT_TRUE(it->MoveToNext());
    FIAttribute next;
    EXPECT_EQ(Text(it->GetAttribute(FIAttribute("value"), next)), "s7");

    ASSERT_TRUE(Host().Remove(own));
    EXPECT_EQ(ValueOf(*ref), c.afterRemoval);
  }
}

TEST_F(ReferenceLife, ListenersAreCalledInClientAddressOrder) {
  Log log;
  Client clients[3] = {{"c0", &log}, {"c1", &log}, {"c2", &log}};
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  for (FINotifyType kind : {FINotifyDeleted, FINotifyInvalid, FINotifyChanged}) {
    for (int i = 2; i >= 0; --i) ASSERT_TRUE(ref->AttachNotify(&clients[i], kind, Listen));
  }
  ASSERT_TRUE(Host().SetAttribute(Node("Plant.Unit#1.T"), "uom", FIAttribute("C")));
  EXPECT_EQ(Join(log), "c0:2 c1:2 c2:2");
  log.clear();
  ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1.T"), "Temp"));
  EXPECT_EQ(Join(log), "c0:1 c1:1 c2:1 c0:1 c1:1 c2:1");  // told by the node and by the parent
  log.clear();
  ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1")));
  EXPECT_EQ(Join(log), "c0:1 c1:1 c2:1 c0:1 c1:1 c2:1");  // deletion, then invalidation listeners
}

TEST_F(ReferenceLife, SubscriptionsKeepTheFirstCallback) {
  Log log;
  Client a{"a", &log};
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  for (FINotifyType kind : {FINotifyDeleted, FINotifyInvalid, FINotifyChanged}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(ref->AttachNotify(&a, kind, Listen));
    EXPECT_TRUE(ref->AttachNotify(&a, kind, NeverCalled));
  }
  ASSERT_TRUE(Host().SetAttribute(Node("Plant.Unit#1.T"), "uom", FIAttribute("C")));
  EXPECT_EQ(Join(log), "a:2");
  for (FINotifyType kind : {FINotifyDeleted, FINotifyInvalid, FINotifyChanged}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_TRUE(ref->DettachNotify(&a, kind));
    EXPECT_FALSE(ref->DettachNotify(&a, kind));
  }
  // Kinds that do not exist, and a callback that could never be called.
  EXPECT_FALSE(ref->AttachNotify(&a, static_cast<FINotifyType>(3), Listen));
  EXPECT_FALSE(ref->DettachNotify(&a, static_cast<FINotifyType>(-1)));
  EXPECT_FALSE(ref->AttachNotify(&a, FINotifyDeleted, nullptr));
  log.clear();
  ref.reset();
  EXPECT_EQ(Join(log), "");  // nobody left to tell
}

TEST_F(ReferenceLife, RegistrationsNobodyAcceptsAreRefused) {
  Log log;
  Client a{"a", &log};
  Untrack("Plant.Unit#1.T");
  Host().SetAccepted(Node("Plant.Unit#1.T"), 0);
  Host().SetAccepted(Node("Plant.Unit#1"), 0);
  Host().SetAccepted(Node("Plant"), 0);
  Host().SetAccepted(Node(""), 0);
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  EXPECT_TRUE(ref->AttachNotify(&a, FINotifyDeleted, Listen));  // needs no registration
  EXPECT_FALSE(ref->AttachNotify(&a, FINotifyInvalid, Listen));
  EXPECT_FALSE(ref->AttachNotify(&a, FINotifyChanged, Listen));
  EXPECT_FALSE(ref->DettachNotify(&a, FINotifyInvalid));
  // Subscribing is no reason to stop looking the path up before each use.
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
  ref.reset();
  EXPECT_EQ(Join(log), "a:1");  // the deletion listener hears of the destruction
}

// The last invalidation listener leaving withdraws the ancestor's registration only when the
// node's deletion registration keeps the reference tracked.
TEST_F(ReferenceLife, LastInvalidationListenerLeaving) {
  struct Case {
    bool nodeReportsDeletion;
    int stateAfterParentRenamed;
  };
  const Case cases[] = {{false, FIReferenceBase::kStale}, {true, FIReferenceBase::kValid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodeReportsDeletion ? "node reports deletion" : "node does not");
    Load(kPlant);
    Log log;
    Client a{"a", &log};
    if (!c.nodeReportsDeletion) Host().SetAccepted(Node("Plant.Unit#1.T"), kNoDeletion);
    ReferencePtr ref = Ref("Plant.Unit#1.T");
    ASSERT_TRUE(ref->AttachNotify(&a, FINotifyInvalid, Listen));
    ASSERT_TRUE(ref->DettachNotify(&a, FINotifyInvalid));
    ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1"), "Cell"));
    EXPECT_EQ(StateOf(ref.get()), c.stateAfterParentRenamed);
    EXPECT_TRUE(log.empty());
  }
}

// A listener that deletes its reference while it is being told: the reference goes once the
// notification is over, the listeners after it are not told about the event, and the
// destruction notice reaches everybody.
TEST_F(ReferenceLife, ListenerDeletingItsReferenceMidDelivery) {
  // The listeners of one row: d on deletion, c0-c2 on invalidation, x0-x2 on changes.
  struct Listeners {
    Client d;
    Client inv[3];
    Client chg[3];
  };
  struct Case {
    const char* event;
    // Arms the listener that deletes ref, then makes the event happen.
    std::function<void(Listeners&, FIReference*)> happen;
    const char* log;
  };
  const Case cases[] = {
      // Invalidation listeners c0 c1 c2; c1 deletes: c2 hears only the destruction notice.
      {"parent renamed",
       [this](Listeners& l, FIReference* ref) {
         l.inv[1].deleteOnCall = ref;
         ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1"), "Cell"));
       },
       "c0:1 c1:1 d:1 c0:1 c1:1 c2:1"},
      // Deletion listener d deletes: no invalidation listener is told about the deletion.
      {"node removed",
       [this](Listeners& l, FIReference* ref) {
         l.d.deleteOnCall = ref;
         ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1.T")));
       },
       "d:1 d:1 c0:1 c1:1 c2:1"},
      // Change listener c1 deletes while a change is told: destruction tells d and c0-c2.
      {"data changed",
       [this](Listeners& l, FIReference* ref) {
         l.chg[1].deleteOnCall = ref;
         ASSERT_TRUE(Host().SetAttribute(Node("Plant.Unit#1.T"), "value", FIAttribute(5)));
       },
       "x0:2 x1:2 d:1 c0:1 c1:1 c2:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Load(kPlant);
    Log log;
    Listeners l{{"d", &log},
                {{"c0", &log}, {"c1", &log}, {"c2", &log}},
                {{"x0", &log}, {"x1", &log}, {"x2", &log}}};
    FIReference* ref = Ref("Plant.Unit#1.T").release();
    ASSERT_TRUE(ref->AttachNotify(&l.d, FINotifyDeleted, Listen));
    for (Client& client : l.inv) ASSERT_TRUE(ref->AttachNotify(&client, FINotifyInvalid, Listen));
    for (Client& client : l.chg) ASSERT_TRUE(ref->AttachNotify(&client, FINotifyChanged, Listen));
    ASSERT_NO_FATAL_FAILURE(c.happen(l, ref));
    EXPECT_EQ(Join(log), c.log);
    // Nothing is told twice and the host holds no registration of the freed reference.
    log.clear();
    ASSERT_TRUE(Host().Rename(Node("Plant"), "Works"));
    ASSERT_TRUE(Host().Remove(Node("Works")));
    EXPECT_EQ(Join(log), "");
  }
}

// A listener deleting the reference while the destructor tells it: ignored, destroyed once.
TEST_F(ReferenceLife, DeleteFromADestructionNoticeIsIgnored) {
  Log log;
  Client a{"a", &log};
  FIReference* ref = Ref("Plant.Unit#1.T").release();
  ASSERT_TRUE(ref->AttachNotify(&a, FINotifyInvalid, Listen));
  a.deleteOnCall = ref;
  DeleteFIReference(ref);
  EXPECT_EQ(Join(log), "a:1");
}

// The node goes while a guarded operation is running on it: a change listener, told during the
// request, removes the node's unit and deletes the reference. The request finishes on the node it
// holds; the reference is destroyed only afterwards.
TEST_F(ReferenceLife, NodeRemovedWhileAGuardedOperationRuns) {
  for (bool deleteToo : {false, true}) {
    SCOPED_TRACE(deleteToo ? "and deleted" : "kept");
    Load(kPlant);
    Log log;
    Client del{"del", &log};
    Client chg{"chg", &log};
    FIReference* ref = Ref("Plant.Unit#1.T").release();
    ASSERT_TRUE(ref->AttachNotify(&del, FINotifyDeleted, Listen));
    ASSERT_TRUE(ref->AttachNotify(&chg, FINotifyChanged, Listen));
    chg.context = model_.get();
    chg.action = [](Client& self) {
      auto* model = static_cast<FIHost::Model*>(self.context);
      EXPECT_TRUE(model->Remove(model->Find("Plant.Unit#1")));
    };
    if (deleteToo) chg.deleteOnCall = ref;
    FIAttribute message("untouched");
    // Request A sets an attribute (null answer on success).
    ref->NodeRequestA(FIAttribute("value"), FIAttribute("9"), FIAttribute(), message);
    EXPECT_TRUE(message.IsNull()) << message.c_str();
    if (deleteToo) {
      EXPECT_EQ(Join(log), "chg:2 del:1 del:1");
    } else {
      EXPECT_EQ(Join(log), "chg:2 del:1");
      EXPECT_EQ(StateOf(ref), FIReferenceBase::kDeleted);
      EXPECT_EQ(ValueOf(*ref), "Node deleted");
      DeleteFIReference(ref);
    }
  }
}

// A change listener, told during a request, changes the unit (the reference goes stale) and
// reads through the reference, which finds its node again while the request is still running.
TEST_F(ReferenceLife, ListenerLooksTheNodeUpAgainWhileAGuardedOperationRuns) {
  struct Context {
    FIHost::Model* model;
    FIReference* ref;
    std::string seen;
  };
  Log log;
  Client chg{"chg", &log};
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  Context context{model_.get(), ref.get(), ""};
  ASSERT_TRUE(ref->AttachNotify(&chg, FINotifyChanged, Listen));
  chg.context = &context;
  chg.action = [](Client& self) {
    auto* c = static_cast<Context*>(self.context);
    self.action = nullptr;  // once
    ASSERT_NE(c->model->Insert(c->model->Find("Plant.Unit#1"), R"(<Node name="T" value="t"/>)", 0),
              nullptr);
    EXPECT_EQ(StateOf(c->ref), FIReferenceBase::kStale);
    c->seen = ValueOf(*c->ref);
  };
  FIAttribute message("untouched");
  ref->NodeRequestA(FIAttribute("value"), FIAttribute("9"), FIAttribute(), message);
  EXPECT_TRUE(message.IsNull()) << message.c_str();
  EXPECT_EQ(context.seen, "9");
  EXPECT_EQ(ValueOf(*ref), "9");
  EXPECT_EQ(StateOf(ref.get()), FIReferenceBase::kValid);
  EXPECT_EQ(Join(log), "chg:2");
}

TEST_F(ReferenceLife, ClonesStartWithTheSourcesStateAndNoListeners) {
  Log log;
  Client a{"a", &log};
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  ASSERT_TRUE(ref->AttachNotify(&a, FINotifyInvalid, Listen));
  ReferencePtr valid(ref->Clone());
  ASSERT_TRUE(valid);
  EXPECT_EQ(StateOf(valid.get()), FIReferenceBase::kValid);
  EXPECT_EQ(ValueOf(*valid), "2");
  EXPECT_TRUE(ref->IsEqual(valid.get()));
  valid.reset();
  EXPECT_EQ(Join(log), "") << "the clone has listeners of its own";
  // The clone registered with the node itself: it learns of the deletion.
  valid.reset(ref->Clone());
  ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1.T")));
  EXPECT_EQ(StateOf(valid.get()), FIReferenceBase::kDeleted);
  EXPECT_EQ(Join(log), "a:1");
}

TEST_F(ReferenceLife, CloneOfAStaleReferenceLooksThePathUpItself) {
  Untrack("Plant.Unit#1.T");
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  ASSERT_EQ(StateOf(ref.get()), FIReferenceBase::kStale);
  ReferencePtr clone(ref->Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(StateOf(clone.get()), FIReferenceBase::kStale);
  ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="Pump"/>)", 0), nullptr);
  EXPECT_EQ(ValueOf(*clone), "2");
  EXPECT_EQ(StateOf(clone.get()), FIReferenceBase::kStale);
  // A clone of a stale reference whose node is gone finds that out at its first use.
  ReferencePtr late(ref->Clone());
  ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1")));
  EXPECT_EQ(ValueOf(*late), "Node invalid");
  EXPECT_EQ(ValueOf(*late), "Node deleted");
  EXPECT_EQ(ValueOf(*clone), "Node invalid");
}

// A deleted reference's clone is deleted and registers nothing: once it is gone, the host must
// not call it when the node it stood on changes or goes.
TEST_F(ReferenceLife, CloneOfADeletedReferenceRegistersNothing) {
  // The reference reaches T through a link; the link goes with the node holding it, T stays.
  ASSERT_NE(Host().Insert(Node("Plant"), R"(<Node name="X"><Link target="Plant.Unit#1"/></Node>)", -1),
            nullptr);
  Untrack("Plant.X.Unit.T");
  ReferencePtr ref = Ref("Plant.X.Unit.T");
  ASSERT_TRUE(Host().Remove(Node("Plant.X")));
  ASSERT_EQ(ValueOf(*ref), "Node invalid");
  // The node is still in the model, and now accepts every registration.
  Host().SetAccepted(Node("Plant.Unit#1.T"), kAll);
  Host().SetAccepted(Node("Plant.Unit#1"), kAll);
  ReferencePtr clone(ref->Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(StateOf(clone.get()), FIReferenceBase::kDeleted);
  EXPECT_EQ(ValueOf(*clone), "Node deleted");
  Log log;
  Client a{"a", &log};
  EXPECT_FALSE(clone->AttachNotify(&a, FINotifyDeleted, Listen));
  clone.reset();
  ASSERT_TRUE(Host().Rename(Node("Plant.Unit#1"), "Cell"));
  ASSERT_TRUE(Host().Remove(Node("Plant.Cell.T")));
}

// A reference may outlive its model: it keeps the nodes it stands on, answers from them as they
// were, and withdraws its registrations from them when it goes.
TEST_F(ReferenceLife, ReferenceOutlivingItsModel) {
  Log log;
  Client a{"a", &log};
  ReferencePtr tracked = Ref("Plant.Unit#1.T");
  ASSERT_TRUE(tracked->AttachNotify(&a, FINotifyInvalid, Listen));
  ASSERT_TRUE(tracked->AttachNotify(&a, FINotifyChanged, Listen));
  Untrack("Plant.Unit#1.P");
  ReferencePtr untracked = Ref("Plant.Unit#1.P");
  model_.reset();
  EXPECT_EQ(Join(log), "") << "the host reports nothing when the model goes";
  EXPECT_EQ(ValueOf(*tracked), "2");
  EXPECT_EQ(ValueOf(*untracked), "3");  // found again among the nodes it holds
  EXPECT_EQ(PathOf(*untracked), "R.Plant.Unit.P");
  FISolver* solver = nullptr;
  EXPECT_FALSE(tracked->CreateSolver(1, &solver));  // the model's solver is gone with it
  EXPECT_EQ(solver, nullptr);
  ReferencePtr clone(tracked->Clone());
  EXPECT_EQ(ValueOf(*clone), "2");
  tracked.reset();
  EXPECT_EQ(Join(log), "a:1");
}

}  // namespace
}  // namespace reftest
