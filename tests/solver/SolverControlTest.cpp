// Solver control against a counting host solver: registrations, fan-out order and filtering,
// synchronous results in the caller's chain or another one, copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SolverTestSupport.h"

namespace solver_test {
namespace {

// What the callbacks saw, in order.
struct Seen {
  void* client;
  int kind;
  std::vector<int> numbers;
};
std::vector<Seen> gSeen;

void Record(void* client, FISolverNotify kind, FI::FIMessageChain* chain) {
  gSeen.push_back({client, kind, chain != nullptr ? Numbers(*chain) : std::vector<int>{-1}});
}
void RecordOther(void* client, FISolverNotify kind, FI::FIMessageChain*) {
  gSeen.push_back({client, kind + 100, {}});
}

const std::vector<Msg> kMixed = {
    {FI::FIMessageError, 3, 1, "error"},
    {FI::FIMessageInformation, 3, 2, "information"},
    {FI::FIMessageWarning, 4, 3, "warning"},
    {FI::FIMessageTrace, 4, 4, "trace"},
};

class SolverControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    control.SetSolver(&host);
    host.calls.clear();
  }
  void* Client(int i) { return &clients[i]; }

  CountingSolver host;
  TestControl control;
  char clients[4] = {};
};

TEST_F(SolverControlTest, FirstEntryAttachesAndLastEntryDetaches) {
  ASSERT_TRUE(control.AttachNotify(Client(1), FISolveSuccess, Record));
  ASSERT_TRUE(control.AttachNotify(Client(0), FISolveSuccess, Record));
  EXPECT_EQ(host.calls, (std::vector<HostCall>{{"Attach", &control, FISolveSuccess}}));
  ASSERT_EQ(host.handlers.size(), 1u);

  host.Fire(FISolveSuccess, {});
  ASSERT_EQ(gSeen.size(), 2u);  // one host registration, two callbacks
  EXPECT_EQ(gSeen[0].client, Client(0));
  EXPECT_EQ(gSeen[1].client, Client(1));

  EXPECT_TRUE(control.DettachNotify(Client(1), FISolveSuccess));
  EXPECT_EQ(host.Count("Detach"), 0);
  EXPECT_TRUE(control.DettachNotify(Client(0), FISolveSuccess));
  EXPECT_EQ(host.calls.back(), (HostCall{"Detach", &control, FISolveSuccess}));
  EXPECT_EQ(host.Count("Detach"), 1);
  EXPECT_TRUE(host.handlers.empty());
}

TEST_F(SolverControlTest, RepeatedAttachKeepsTheFirstCallbackAndRegistersOnce) {
  ASSERT_TRUE(control.AttachNotify(Client(0), FISolveFailed, Record));
  ASSERT_TRUE(control.AttachNotify(Client(0), FISolveFailed, RecordOther));
  EXPECT_EQ(host.Count("Attach"), 1);

  host.Fire(FISolveFailed, {});
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].kind, FISolveFailed);  // Record, not RecordOther

  EXPECT_TRUE(control.DettachNotify(Client(0), FISolveFailed));
  EXPECT_FALSE(control.DettachNotify(Client(0), FISolveFailed));
  EXPECT_EQ(host.Count("Detach"), 1);
  EXPECT_TRUE(host.handlers.empty());  // nothing left registered with the host
}

TEST_F(SolverControlTest, EachKindDetachesWithItsOwnKind) {
  for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
    SCOPED_TRACE(kind);
    host.calls.clear();
    ASSERT_TRUE(control.AttachNotify(Client(2), kind, Record));
    ASSERT_TRUE(control.DettachNotify(Client(2), kind));
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"Attach", &control, kind},
                                                 {"Detach", &control, kind}}));
  }
}

TEST_F(SolverControlTest, BadKindsAndNullCallbacksAreRefusedWithoutSideEffects) {
  const auto kind3 = static_cast<FISolverNotify>(3);
  EXPECT_FALSE(control.AttachNotify(Client(0), kind3, Record));
  EXPECT_FALSE(control.DettachNotify(Client(0), kind3));
  EXPECT_FALSE(control.AttachNotify(Client(0), FISolveSuccess, nullptr));
  EXPECT_FALSE(control.DettachNotify(Client(0), FISolveSuccess));  // never subscribed
  EXPECT_TRUE(host.calls.empty());

  // The tables are untouched: a real subscription still registers as the first entry.
  ASSERT_TRUE(control.AttachNotify(Client(0), FISolveMessage, Record));
  EXPECT_EQ(host.Count("Attach"), 1);

  // The handler ignores unknown kinds and a null owner.
  OwnedChain chain(kMixed);
  TestControl::NotifyHandler(&control, kind3, &chain.chain);
  TestControl::NotifyHandler(nullptr, FISolveMessage, &chain.chain);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(chain.chain.Count(), kMixed.size());
}

TEST_F(SolverControlTest, CallbacksRunInAscendingOrderOfClientAddress) {
  for (int i : {3, 1, 0, 2}) ASSERT_TRUE(control.AttachNotify(Client(i), FISolveMessage, Record));
  host.Fire(FISolveMessage, kMixed);
  ASSERT_EQ(gSeen.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gSeen[i].client, Client(i));
    EXPECT_EQ(gSeen[i].kind, FISolveMessage);
    EXPECT_EQ(gSeen[i].numbers, (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST_F(SolverControlTest, NotificationsAreFilteredForNotify) {
  for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
    ASSERT_TRUE(control.AttachNotify(Client(0), kind, Record));
  }
  control.GetFilter()->FilterSeverity(FI::FIMessageWarning, FISuppressAbove, FIFilterNotify);
  control.GetFilter()->SuppressAll(FIFilterResult);  // does not touch notifications

  host.Fire(FISolveMessage, kMixed);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].numbers, (std::vector<int>{1, 3}));

  // All suppressed: a message notification reaches nobody; success and failure still arrive,
  // with an empty chain.
  gSeen.clear();
  control.GetFilter()->SuppressAll(FIFilterNotify);
  host.Fire(FISolveMessage, kMixed);
  EXPECT_TRUE(gSeen.empty());
  host.Fire(FISolveSuccess, kMixed);
  host.Fire(FISolveFailed, kMixed);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].kind, FISolveSuccess);
  EXPECT_EQ(gSeen[1].kind, FISolveFailed);
  EXPECT_TRUE(gSeen[0].numbers.empty());
  EXPECT_TRUE(gSeen[1].numbers.empty());

  // A host passing no chain: callbacks of success and failure get an empty one.
  gSeen.clear();
  TestControl::NotifyHandler(&control, FISolveSuccess, nullptr);
  TestControl::NotifyHandler(&control, FISolveMessage, nullptr);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_TRUE(gSeen[0].numbers.empty());
}

// Synchronous results with the host filling the caller's chain or returning its own.
TEST_F(SolverControlTest, SynchronousResultsAreFilteredInTheCallersChain) {
  struct Case {
    const char* name;
    bool returnOwnChain;
    bool integrate;
    bool holdsEarlier;  // the caller's chain already holds a message of an earlier run
  };
  const Case cases[] = {{"solve, same chain", false, false, false},
                        {"integrate, same chain", false, true, false},
                        {"solve, other chain", true, false, false},
                        {"integrate, other chain", true, true, false},
                        {"solve, same chain, earlier message", false, false, true},
                        {"solve, other chain, earlier message", true, false, true},
                        {"integrate, other chain, earlier message", true, true, true}};
  control.GetFilter()->FilterSeverity(FI::FIMessageWarning, FISuppressAbove, FIFilterResult);
  control.GetFilter()->SuppressAll(FIFilterNotify);  // does not touch results
  host.produce = kMixed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.returnOwnChain = c.returnOwnChain;
    OwnedChain chain;
    if (c.holdsEarlier) chain.Add({{FI::FIMessageError, 1, 9, "earlier"}});
    FI::FIMessageChain& result = c.integrate ? control.SynchronousIntegrate(2.5, chain.chain)
                                             : control.SynchronousSolve(chain.chain);
    EXPECT_EQ(&result, &chain.chain);
    // The run's messages follow what the caller's chain held, whichever chain the host used.
    EXPECT_EQ(Numbers(chain.chain),
              c.holdsEarlier ? (std::vector<int>{9, 1, 3}) : (std::vector<int>{1, 3}));
    if (c.integrate) {
      EXPECT_EQ(host.lastTime, 2.5);
    }
    // The host's own chain is not changed; it still lists all four (two now destroyed, which
    // the host never touches again: the sanitizer run proves no double free and no leak).
    if (c.returnOwnChain) {
      EXPECT_EQ(host.ownChain.Count(), kMixed.size());
    }
  }
}

TEST_F(SolverControlTest, CanSolveIsUnfilteredAndGetMessagesUntouched) {
  control.GetFilter()->SuppressAll(static_cast<FIFilterDestination>(3));
  host.produce = kMixed;
  FI::FIMessageChain mine;
  FI::FIMessageChain& answer = control.CanSolve(mine);
  EXPECT_EQ(&answer, &host.checkChain);
  EXPECT_EQ(Numbers(answer), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(mine.Empty());

  OwnedChain chain(kMixed);
  EXPECT_EQ(&control.GetMessages(chain.chain), &chain.chain);
  EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SolverControlTest, OperationsForwardInOrder) {
  control.Initialize();
  EXPECT_TRUE(control.AsynchronousSolve());
  EXPECT_TRUE(control.AsynchronousIntegrate(4.0));
  control.Stop();
  control.Restart();
  control.Pause();
  control.Resume();
  std::vector<std::string> ops;
  for (const HostCall& c : host.calls) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"Initialize", "AsynchronousSolve",
                                           "AsynchronousIntegrate", "Stop", "Restart", "Pause",
                                           "Resume"}));
  EXPECT_EQ(host.lastTime, 4.0);
  EXPECT_EQ(control.GetFilter(), control.GetFilter());
  EXPECT_NE(control.GetFilter(), nullptr);
  EXPECT_EQ(control.GetReference(), nullptr);
}

TEST(SolverControlSetupTest, SetSolverQueriesTheTokenOnceAndMovesRegistrations) {
  CountingSolver first;
  CountingSolver second;
  TestControl control;
  control.SetSolver(nullptr);  // no solver: no query, and requests are harmless
  FI::FIMessageChain chain;
  EXPECT_EQ(&control.SynchronousSolve(chain), &chain);
  EXPECT_TRUE(control.AsynchronousSolve());
  control.Stop();
  char client = 0;
  ASSERT_TRUE(control.AttachNotify(&client, FISolveMessage, Record));

  control.SetSolver(&first);  // the waiting subscription registers with the new solver
  EXPECT_EQ(first.calls, (std::vector<HostCall>{{"Attach", &control, FISolveMessage},
                                                {"GetToken", nullptr, -1}}));
  control.SetSolver(&second);
  EXPECT_EQ(first.calls.back(), (HostCall{"Detach", &control, FISolveMessage}));
  EXPECT_EQ(second.Count("Attach"), 1);
  EXPECT_EQ(second.Count("GetToken"), 1);
  EXPECT_TRUE(first.handlers.empty());
  ASSERT_TRUE(control.DettachNotify(&client, FISolveMessage));
  EXPECT_TRUE(second.handlers.empty());
}

// A control deleted while callbacks are still registered withdraws its registrations, so the
// host never calls it again; DeleteFISolver disposes of a control given as an FISolver.
TEST_F(SolverControlTest, DeletingARegisteredControlWithdrawsItsRegistrations) {
  for (bool throughTheInterface : {false, true}) {
    SCOPED_TRACE(throughTheInterface ? "DeleteFISolver" : "delete");
    gSeen.clear();
    auto* own = new FISolverBase();
    own->SetSolver(&host);
    ASSERT_TRUE(own->AttachNotify(Client(0), FISolveSuccess, Record));
    ASSERT_TRUE(own->AttachNotify(Client(0), FISolveMessage, Record));
    ASSERT_TRUE(own->AttachNotify(Client(1), FISolveMessage, Record));
    ASSERT_EQ(host.handlers.size(), 2u);
    host.calls.clear();
    void* const owner = own;
    if (throughTheInterface) {
      FISolver* asInterface = own;
      DeleteFISolver(asInterface);
    } else {
      std::unique_ptr<FISolverBase>{own}.reset();
    }
    EXPECT_EQ(host.calls, (std::vector<HostCall>{{"Detach", owner, FISolveSuccess},
                                                 {"Detach", owner, FISolveMessage}}));
    EXPECT_TRUE(host.handlers.empty());
    host.Fire(FISolveSuccess, {});
    host.Fire(FISolveMessage, {{FI::FIMessageWarning, 1, 1, "w"}});
    EXPECT_TRUE(gSeen.empty());
  }
  DeleteFISolver(nullptr);  // nothing to dispose of
}

TEST(SolverControlCopyTest, CopiesCarryTablesAndFilterButRegisterNothing) {
  gSeen.clear();
  CountingSolver host;
  auto source = std::make_unique<TestControl>();
  source->SetSolver(&host);
  char a = 0;
  char b = 0;
  ASSERT_TRUE(source->AttachNotify(&a, FISolveMessage, Record));
  source->GetFilter()->FilterNumber(1, FISuppressEqual, FIFilterNotify);

  TestControl copy(*source);
  TestControl assigned;
  assigned.SetSolver(&host);
  ASSERT_TRUE(assigned.AttachNotify(&b, FISolveSuccess, Record));  // cleared by the assignment
  assigned = *source;
  EXPECT_EQ(host.Count("Attach"), 2);  // the source's own registration and assigned's first
  // Clearing its tables withdrew assigned's registration: the host holds only the source.
  EXPECT_EQ(host.handlers.count({&assigned, FISolveSuccess}), 0u);
  EXPECT_EQ(host.handlers.size(), 1u);
  EXPECT_EQ(copy.GetReference(), nullptr);

  ASSERT_TRUE(source->DettachNotify(&a, FISolveMessage));
  source.reset();  // the copies keep their tables and rules

  for (TestControl* control : {&copy, &assigned}) {
    gSeen.clear();
    OwnedChain chain(kMixed);
    TestControl::NotifyHandler(control, FISolveMessage, &chain.chain);
    TestControl::NotifyHandler(control, FISolveSuccess, &chain.chain);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].client, &a);
    EXPECT_EQ(gSeen[0].numbers, (std::vector<int>{2, 3, 4}));
  }
  TestControl& self = assigned;
  assigned = self;
  gSeen.clear();
  OwnedChain chain(kMixed);
  TestControl::NotifyHandler(&assigned, FISolveMessage, &chain.chain);
  EXPECT_EQ(gSeen.size(), 1u);
}

}  // namespace
}  // namespace solver_test
