// The guarded operations of a reference: what each family answers when its node is reachable,
// deleted, or found gone by the lookup; dumps, variables, ordering and solver controls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FISolver.h"
#include "ReferenceTestSupport.h"

namespace reftest {
namespace {

// An empty subclass, so these tests run in their own suite on ReferenceTest's fixture.
class ReferenceAccess : public ReferenceTest {};

// A solver control made by CreateSolver belongs to the caller, as an FISolverBase.
std::unique_ptr<FISolverBase> OwnedSolver(FISolver* solver) {
  // The caller owns what CreateSolver hands out. Keeping it as an FISolverBase in a unique_ptr
  // deletes it when the returned pointer is dropped.
  return std::unique_ptr<FISolverBase>(static_cast<FISolverBase*>(solver));
}

// One guarded operation, described by what it answers (out, result or both).
struct Operation {
  // Used in failure messages through SCOPED_TRACE.
  const char* name;
  std::function<std::string(FIReference&)> run;
  const char* reachable;  // the node is there
  // Null means the family answers "Node deleted" or "Node invalid" itself; otherwise this text is
  // expected in both failed cases.
  const char* failed;     // deleted or invalid outcome, for families that say nothing more
};

// out starts as "before", so a family that leaves out untouched would show "before" rather than an
// answer. Any letter past 'H' runs request I.
std::string Request(FIReference& ref, char letter) {
  const FIAttribute name("value");
  const FIAttribute none;
  FIAttribute out("before");
  switch (letter) {
    case 'A': return Text(ref.NodeRequestA(name, FIAttribute("8"), none, out));
    case 'B': return Text(ref.NodeRequestB(name, out));
    case 'C': return Text(ref.NodeRequestC(none, out));
    case 'D': return Text(ref.NodeRequestD(FIAttribute(1), FIAttribute(2), out));
    case 'E': return Text(ref.NodeRequestE(name, none, none, out));
    case 'F': return Text(ref.NodeRequestF(name, none, out));
    case 'G': return Text(ref.NodeRequestG(name, none, none, out));
    case 'H': return Text(ref.NodeRequestH(name, none, out));
    default: return Text(ref.NodeRequestI(name, none, out));
  }
}

// Results of the guarded operations on node Plant.Unit#1.T; "*" means "not empty, not checked".
std::vector<Operation> Operations() {
  // Built anew on each call; every lambda takes its reference as an argument and keeps no state.
  std::vector<Operation> ops;
  // What the in-memory host answers on T (value 2, no children, no display entries).
  const struct {
    char letter;
    const char* reachable;
  } requests[] = {{'A', "<null>"}, {'B', "2"}, {'C', "0"}, {'D', "0"},          {'E', "*"},
                  {'F', "0"},      {'G', "2"}, {'H', "*"}, {'I', "3:value|0:"}};
  static const char* const kNames[] = {"request A", "request B", "request C",
                                       "request D", "request E", "request F",
                                       "request G", "request H", "request I"};
  for (const auto& r : requests) {
    const char letter = r.letter;
    // The letter is captured by value, so each lambda keeps its own. kNames is indexed by letter -
    // 'A', which needs the letters to run from A to I.
    ops.push_back({kNames[letter - 'A'], [letter](FIReference& ref) { return Request(ref, letter); },
                   r.reachable, nullptr});
  }
  // From here on each family is given its own failure text, because it does not answer with "Node
  // deleted".
  ops.push_back({"GetAttribute",
                 [](FIReference& r) {
                   FIAttribute out("before");
                   return Text(r.GetAttribute(FIAttribute("uom"), out));
                 },
                 "K", "<null>"});
  ops.push_back({"GetEntry", [](FIReference& r) { return r.GetEntry() ? "record" : "none"; },
                 "record", "none"});
  ops.push_back({"GetVariable",
                 [](FIReference& r) {
                   FIAttribute value("before");
                   const bool found = r.GetVariable("v", value);
                   return std::string(found ? "found " : "missing ") + Text(value);
                 },
                 "missing <null>", "missing <null>"});
  ops.push_back({"GetVariable by attribute",
                 [](FIReference& r) {
                   FIAttribute value("before");
                   const bool found = r.GetVariable(FIAttribute("v"), value);
                   return std::string(found ? "found " : "missing ") + Text(value);
                 },
                 "missing <null>", "missing <null>"});
  // Sets three variables through three overloads, then counts how many a fresh iterator from the
  // reference finds: bools add up to 3 when reachable, 0 when failed.
  ops.push_back({"SetVariable then read through a new iterator",
                 [](FIReference& r) {
                   r.SetVariable("w", "1");
                   r.SetVariable("x", FIAttribute(2));
                   r.SetVariable(FIAttribute("y"), FIAttribute(3));
                   IteratorPtr it(r.CreateIterator());
                   FIAttribute w, x, y;
                   return std::to_string(it->GetVariable("w", w) + it->GetVariable("x", x) +
                                         it->GetVariable("y", y));
                 },
                 "3", "0"});
  ops.push_back({"DumpAttributes",
                 [](FIReference& r) {
                   FIAttribute out("before");
                   r.DumpAttributes(out);
                   return Text(out);
                 },
                 " value=\"2\" uom=\"K\"", "<null>"});
  ops.push_back({"DumpNode",
                 [](FIReference& r) {
                   FIAttribute out("before");
                   r.DumpNode(out, 0);
                   return Text(out);
                 },
                 "<Node value=\"2\" uom=\"K\"/>\n", "<null>"});
  ops.push_back({"DumpTree",
                 [](FIReference& r) {
                   FIAttribute out("before");
                   return Text(r.DumpTree(out));
                 },
                 "*", "<null>"});
  return ops;
}

// A family with its own failure text gives it both after deletion and when invalid.
std::string Expected(const Operation& op, const char* outcome) {
  return op.failed != nullptr ? op.failed : outcome;
}

// Load runs inside the loop so the nodes removed for one operation are back for the next.
TEST_F(ReferenceAccess, EveryGuardedFamilyOnReachableDeletedAndInvalidNodes) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    Load(kPlant);
    // Reachable: answers as an iterator on the node would.
    ReferencePtr ref = Ref("Plant.Unit#1.T");
    const std::string answer = op.run(*ref);
    // "*" only requires an answer that is neither empty nor a failure text.
    if (std::string(op.reachable) == "*") {
      EXPECT_NE(answer, "<null>");
      EXPECT_NE(answer, "Node deleted");
      EXPECT_NE(answer, "Node invalid");
    } else {
      EXPECT_EQ(answer, op.reachable);
    }
    // Deleted: the node reported its deletion.
    ReferencePtr gone = Ref("Plant.Unit#1.P");
    // P is removed after the reference to it exists; the reference keeps its path text afterwards.
    ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1.P")));
    EXPECT_EQ(op.run(*gone), Expected(op, "Node deleted"));
    EXPECT_EQ(PathOf(*gone), "R.Plant.Unit.P");
    // Invalid: an untracked reference finds its path gone, then is deleted for good.
    Log log;
    Client del{"del", &log};
    // T is untracked before its reference is made, so the reference only finds it gone when the
    // next operation looks it up.
    Untrack("Plant.Unit#1.T");
    ReferencePtr lost = Ref("Plant.Unit#1.T");
    ASSERT_TRUE(lost->AttachNotify(&del, FINotifyDeleted, Listen));
    ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1")));
    // The first run after the parent's removal finds the path gone: "Node invalid", and the
    // deleted notification fires once. The second run answers "Node deleted" without notifying
    // again.
    EXPECT_EQ(op.run(*lost), Expected(op, "Node invalid"));
    EXPECT_EQ(Join(log), "del:1");
    EXPECT_EQ(op.run(*lost), Expected(op, "Node deleted"));
    EXPECT_EQ(Join(log), "del:1");
  }
}

// The reference's dumps must equal an iterator's on the same node with the same arguments. The
// dump text is of kind FT_TEXT.
TEST_F(ReferenceAccess, TextsMatchTheIteratorOnTheNode) {
  IteratorPtr it = At("Plant.Unit#1");
  ReferencePtr ref(it->CreateReference());
  FIAttribute mine, theirs;
  ref->DumpTree(mine);
  it->DumpTree(theirs);
  EXPECT_EQ(Text(mine), Text(theirs));
  EXPECT_EQ(mine.GetType(), FIAttribute::FT_TEXT);
  EXPECT_EQ(Text(mine).substr(0, 44), std::string(43, ' ') + "\n");
  const FIAttribute names[] = {FIAttribute("uom")};
  ref->DumpTree(mine, 2, 1, names);
  it->DumpTree(theirs, 2, 1, names);
  EXPECT_EQ(Text(mine), Text(theirs));
  // mine is not cleared between calls but theirs is, so equality also shows that the reference's
  // DumpNode and DumpAttributes replace what out held.
  ref->DumpNode(mine, 3, 1, 0, nullptr);
  theirs.Clear();
  it->DumpNode(theirs, 3, 1, 0, nullptr);
  EXPECT_EQ(Text(mine), Text(theirs));
  ref->DumpAttributes(mine, 3, 1, names);
  theirs.Clear();
  it->DumpAttributes(theirs, 3, 1, names);
  EXPECT_EQ(Text(mine), Text(theirs));
  FIAttribute frames;
  ref->DumpFrames(frames);
  EXPECT_NE(Text(frames).find("Frame"), std::string::npos);
  char buffer[8];
  // Eight bytes hold "Unit" and its terminator.
  EXPECT_STREQ(ref->GetName(buffer, sizeof buffer), "Unit");
  EXPECT_EQ(ref->GetNameLength(), 4);
  // Unit has no key: length 0. Stream#1 has key "7", which its path shows as "(7)".
  EXPECT_EQ(ref->GetKeyLength(), 0);
  ReferencePtr keyed = Ref("Plant.Stream#1");
  EXPECT_STREQ(keyed->GetKey(buffer, sizeof buffer), "7");
  EXPECT_EQ(PathOf(*keyed), "R.Plant.Stream(7)");
  // References share one type info, different from the iterator's.
  EXPECT_EQ(keyed->GetTypeInfo(), ref->GetTypeInfo());
  EXPECT_NE(keyed->GetTypeInfo(), it->GetTypeInfo());
}

// The reference is made after the iterator moved to the unit's first child, yet it finds "outer",
// set one level up. Its own variables do not reach the source iterator.
TEST_F(ReferenceAccess, VariablesLiveInTheReferencesOwnIterator) {
  IteratorPtr it = At("Plant.Unit#1");
  it->SetVariable("outer", "o");  // set at the unit's level, before the reference is made
  ASSERT_TRUE(it->MoveToFirstChild());
  ReferencePtr ref(it->CreateReference());
  ref->SetVariable("here", "h");
  FIAttribute value;
  EXPECT_TRUE(ref->GetVariable("here", value));
  EXPECT_EQ(Text(value), "h");
  EXPECT_TRUE(ref->GetVariable(FIAttribute("outer"), value));
  EXPECT_EQ(Text(value), "o");
  EXPECT_FALSE(it->GetVariable("here", value)) << "the source iterator is not changed";
}

// Compare's sign orders positions: the unit sorts before its child T, and two references to T are
// equal. Each Is... method must agree with that sign.
TEST_F(ReferenceAccess, CompareFollowsThePositions) {
  ReferencePtr unit = Ref("Plant.Unit#1");
  ReferencePtr t = Ref("Plant.Unit#1.T");
  ReferencePtr twin = Ref("Plant.Unit#1.T");
  IteratorPtr at = At("Plant.Unit#1.T");
  struct Case {
    FIReference* a;
    FIReference* b;
    int sign;
  };
  const Case cases[] = {{t.get(), twin.get(), 0}, {unit.get(), t.get(), -1},
                        {t.get(), unit.get(), 1}};
  for (const Case& c : cases) {
    const int got = c.a->Compare(c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    EXPECT_EQ(c.a->IsLess(c.b), c.sign < 0);
    EXPECT_EQ(c.a->IsGreater(c.b), c.sign > 0);
    EXPECT_EQ(c.a->IsEqual(c.b), c.sign == 0);
    EXPECT_EQ(c.a->IsNotEqual(c.b), c.sign != 0);
  }
  // Comparing with an iterator at the same node gives 0 as with a reference.
  EXPECT_EQ(t->Compare(at.get()), 0);
  EXPECT_TRUE(unit->IsLess(at.get()));
  EXPECT_TRUE(t->IsEqual(at.get()));
  // Nothing to compare with.
  EXPECT_EQ(t->Compare(static_cast<FIReference*>(nullptr)), -2);
  EXPECT_TRUE(t->IsLess(static_cast<FIReference*>(nullptr)));
  EXPECT_EQ(t->Compare(static_cast<FIIterator*>(nullptr)), -2);
}

// Kind 1 is a solver kind the unit has. The control points back at the reference that made it.
TEST_F(ReferenceAccess, CreateSolverMakesAControlBoundToTheReference) {
  ReferencePtr ref = Ref("Plant.Unit#1");
  FISolver* solver = nullptr;
  ASSERT_TRUE(ref->CreateSolver(1, &solver));
  ASSERT_NE(solver, nullptr);
  EXPECT_EQ(solver->GetReference(), ref.get());
  ASSERT_NE(solver->GetFilter(), nullptr);
  // The result is dropped, so the solver is deleted right away.
  OwnedSolver(solver);
  // A kind the node has no solver for: false, out untouched.
  FISolver* untouched = reinterpret_cast<FISolver*>(&solver);
  FISolver* out = untouched;
  EXPECT_FALSE(ref->CreateSolver(2, &out));
  EXPECT_EQ(out, untouched);
  // Unguarded: a deleted reference still asks its node.
  ASSERT_TRUE(Host().Remove(Node("Plant.Unit#1")));
  ASSERT_EQ(ValueOf(*ref), "Node deleted");
  solver = nullptr;
  // CreateSolver skips the guard, so it still succeeds after the node is removed.
  EXPECT_TRUE(ref->CreateSolver(1, &solver));
  EXPECT_EQ(solver->GetReference(), ref.get());
  OwnedSolver(solver);
}

TEST_F(ReferenceAccess, CreateIteratorStandsWhereTheReferenceStands) {
  ReferencePtr ref = Ref("Plant.Unit#1.T");
  IteratorPtr it(ref->CreateIterator());
  ASSERT_TRUE(it);
  // The iterator stands at the reference's node: depth 3, and Compare gives 0.
  EXPECT_EQ(it->Depth(), 3);
  EXPECT_EQ(ref->Compare(it.get()), 0);
  ASSERT_TRUE(it->MoveToNext());
  FIAttribute value;
  EXPECT_EQ(Text(it->GetAttribute(FIAttribute("value"), value)), "3");
  // The next sibling of T has value 3, while the reference still reads T's value 2.
  EXPECT_EQ(ValueOf(*ref), "2") << "moving the new iterator leaves the reference alone";
}

}  // namespace
}  // namespace reftest
