// The solver control over the real host solver of a loaded model: synchronous runs, asynchronous
// runs observed end to end, pause, resume, stop and restart, and the model's <Solver> format.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FIHost.h"
#include "FIIterator.h"
#include "FIReference.h"
#include "support/Holders.h"
#include "SolverTestSupport.h"

namespace solver_test {
namespace {

using testsupport::IteratorPtr;
using testsupport::ReferencePtr;

constexpr auto kBoth = static_cast<FIFilterDestination>(3);
constexpr std::chrono::seconds kPatience(20);  // generous: sanitizer builds are slow

// One notification as a client callback saw it.
struct Notice {
  int kind;
  std::vector<int> numbers;
  std::vector<int> severities;
  std::vector<std::string> texts;
};

// Collects notifications from the solver's thread and lets the test wait for them.
class Recorder {
 public:
  static void Callback(void* client, FISolverNotify kind, FI::FIMessageChain* chain) {
    static_cast<Recorder*>(client)->Add(kind, chain);
  }

  void Add(int kind, FI::FIMessageChain* chain) {
    Notice notice{kind, {}, {}, {}};
    for (std::size_t i = 0; chain != nullptr && i < chain->Count(); ++i) {
      notice.numbers.push_back((*chain)[i]->number);
      notice.severities.push_back((*chain)[i]->severity);
      notice.texts.push_back((*chain)[i]->text != nullptr ? (*chain)[i]->text : "");
    }
    std::function<void(int)> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      notices_.push_back(std::move(notice));
      hook = onNotice_;
    }
    changed_.notify_all();
    if (hook) hook(kind);  // runs on the solver's thread
  }

  /// Waits until pred holds for the notices so far; false after kPatience.
  bool WaitUntil(const std::function<bool(const std::vector<Notice>&)>& pred) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return pred(notices_); });
  }
  bool WaitForCount(int kind, int count) {
    return WaitUntil([&](const std::vector<Notice>& all) { return CountOf(all, kind) >= count; });
  }
  /// Waits for the end of a run: a success or failure notice.
  bool WaitForEnd(int runs = 1) {
    return WaitUntil([&](const std::vector<Notice>& all) {
      return CountOf(all, FISolveSuccess) + CountOf(all, FISolveFailed) >= runs;
    });
  }
  std::vector<Notice> Snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }
  int Count(int kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountOf(notices_, kind);
  }
  void OnNotice(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    onNotice_ = std::move(hook);
  }
  /// The kinds of the end notices (success or failure) so far, in order.
  std::vector<int> EndKinds() {
    std::vector<int> kinds;
    for (const Notice& n : Snapshot()) {
      if (n.kind != FISolveMessage) kinds.push_back(n.kind);
    }
    return kinds;
  }
  static int CountOf(const std::vector<Notice>& all, int kind) {
    int n = 0;
    for (const Notice& notice : all) n += notice.kind == kind ? 1 : 0;
    return n;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notice> notices_;
  std::function<void(int)> onNotice_;
};

// Polls cond until it holds; false after kPatience.
bool WaitFor(const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

std::string ModelWith(const std::string& solver) {
  return "<Model name=\"plant\">\n  <Node name=\"unit\"/>\n" + solver + "\n</Model>\n";
}

// n steps named s0..s(n-1), each emitting one message of severity with number 1000 + i.
std::string Steps(int n, const char* severity = "information") {
  std::string xml;
  for (int i = 0; i < n; ++i) {
    xml += "<Step name=\"s" + std::to_string(i) + "\"><Message severity=\"" + severity +
           "\" system=\"9\" number=\"" + std::to_string(1000 + i) + "\">step " +
           std::to_string(i) + "</Message></Step>";
  }
  return xml;
}

const char* const kPlantSolver = R"(
  <Solver timeStep="0.5">
    <Check><Message severity="warning" system="1" number="7">check me</Message></Check>
    <Step name="mesh">
      <Message severity="information" system="3" number="101">meshed</Message>
    </Step>
    <Step name="flash">
      <Message severity="warning" system="3" number="102">slow flash</Message>
      <Message severity="error" system="4" number="103">flash failed</Message>
    </Step>
    <Step name="report">
      <Message severity="4" system="3" number="104">trace line</Message>
    </Step>
  </Solver>)";

class HostSolverTest : public ::testing::Test {
 protected:
  void SetUp() override { liveBefore_ = FIHost::Model::LiveObjects(); }

  void TearDown() override {
    if (host != nullptr) host->Stop();  // no run may call the control once it is gone
    for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
      for (Recorder* r : {&events, &others}) control.DettachNotify(r, kind);
    }
    model.reset();
    EXPECT_EQ(FIHost::Model::LiveObjects(), liveBefore_);
  }

  // Loads the model and sets the control up on its solver.
  void Load(const std::string& solverXml) {
    std::string error;
    model = FIHost::LoadModel(ModelWith(solverXml), error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_TRUE(model->Root()->GetSolver(1, &host));
    ASSERT_NE(host, nullptr);
    control.SetSolver(host);
  }

  // Drops the model and its solver (the control keeps no solver).
  void Unload() {
    control.SetSolver(nullptr);
    host = nullptr;
    model.reset();
  }

  void AttachAll(Recorder& r) {
    for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
      ASSERT_TRUE(control.AttachNotify(&r, kind, &Recorder::Callback));
    }
  }

  std::unique_ptr<FIHost::Model> model;
  FI::Solver* host = nullptr;
  TestControl control;
  Recorder events;
  Recorder others;

 private:
  long liveBefore_ = 0;
};

TEST_F(HostSolverTest, SynchronousSolveReturnsTheStepsMessagesToTheCaller) {
  std::string internal = kPlantSolver;
  internal.insert(internal.find("timeStep"), "resultChain=\"internal\" ");
  for (const std::string& solver : {std::string(kPlantSolver), internal}) {
    SCOPED_TRACE(solver.substr(0, 60));
    Load(solver);
    OwnedChain chain;
    FI::FIMessageChain& result = control.SynchronousSolve(chain.chain);
    EXPECT_EQ(&result, &chain.chain);
    ASSERT_EQ(Numbers(chain.chain), (std::vector<int>{101, 102, 103, 104}));
    EXPECT_STREQ(chain.chain[1]->text, "slow flash");
    EXPECT_EQ(chain.chain[2]->system, 4);
    EXPECT_EQ(chain.chain[3]->severity, FI::FIMessageTrace);
    EXPECT_EQ(host->GetProgress(), 3);
    EXPECT_FALSE(host->IsRunning());
    // A second run hands over new messages; the first run's stay the caller's.
    OwnedChain second;
    control.SynchronousSolve(second.chain);
    EXPECT_EQ(second.chain.Count(), 4u);
    EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{101, 102, 103, 104}));
    Unload();
  }
}

// Forwards to a host solver; after a synchronous solve or a check has returned its chain, and
// before the caller has read it, runs afterSolve or afterCheck.
class InterposingSolver : public FI::Solver {
 public:
  explicit InterposingSolver(FI::Solver& inner) : inner_(inner) {}
  void Initialize() override { inner_.Initialize(); }
  std::uint32_t GetToken() override { return inner_.GetToken(); }
  FI::FIMessageChain& CanSolve(FI::FIMessageChain& chain) override {
    FI::FIMessageChain& result = inner_.CanSolve(chain);
    if (afterCheck) afterCheck();
    return result;
  }
  FI::FIMessageChain& SynchronousIntegrate(double time, FI::FIMessageChain& chain) override {
    return inner_.SynchronousIntegrate(time, chain);
  }
  FI::FIMessageChain& SynchronousSolve(FI::FIMessageChain& chain) override {
    FI::FIMessageChain& result = inner_.SynchronousSolve(chain);
    if (afterSolve) afterSolve();
    return result;
  }
  void AsynchronousIntegrate(double time) override { inner_.AsynchronousIntegrate(time); }
  void AsynchronousSolve() override { inner_.AsynchronousSolve(); }
  void Pause() override { inner_.Pause(); }
  void Resume() override { inner_.Resume(); }
  void Stop() override { inner_.Stop(); }
  void Restart() override { inner_.Restart(); }
  double GetTime() override { return inner_.GetTime(); }
  bool IsRunning() override { return inner_.IsRunning(); }
  bool IsPaused() override { return inner_.IsPaused(); }
  int GetProgress() override { return inner_.GetProgress(); }
  void Attach(void* owner, int kind, FI::SolverHandler handler) override {
    inner_.Attach(owner, kind, handler);
  }
  void Detach(void* owner, int kind) override { inner_.Detach(owner, kind); }

  std::function<void()> afterSolve;
  std::function<void()> afterCheck;

 private:
  FI::Solver& inner_;
};

// A solver returning its own chain serves callers on several threads: a run another thread
// makes between the return and the caller's taking of the messages leaves them alone, so no
// message is handed to two callers (destroyed twice) and none is lost.
TEST_F(HostSolverTest, OwnResultChainKeepsEachThreadsMessages) {
  Load("<Solver resultChain=\"internal\">" + Steps(3) + "</Solver>");
  InterposingSolver interposed(*host);
  TestControl first;
  first.SetSolver(&interposed);
  OwnedChain other;
  interposed.afterSolve = [this, &other] {
    std::thread([this, &other] { control.SynchronousSolve(other.chain); }).join();
  };
  OwnedChain mine;
  first.SynchronousSolve(mine.chain);
  interposed.afterSolve = nullptr;
  ASSERT_EQ(Numbers(mine.chain), (std::vector<int>{1000, 1001, 1002}));
  ASSERT_EQ(Numbers(other.chain), (std::vector<int>{1000, 1001, 1002}));
  for (std::size_t i = 0; i < mine.chain.Count(); ++i) {
    for (std::size_t j = 0; j < other.chain.Count(); ++j) {
      ASSERT_NE(mine.chain[i], other.chain[j]) << "a message handed to both callers";
    }
  }
}

// Likewise the check: another thread's check, answered differently (busy), leaves the answer
// this caller is reading as it was, and its messages alive.
TEST_F(HostSolverTest, CheckAnswerStaysValidWhileAnotherThreadChecks) {
  Load("<Solver stepDelayMs=\"10\"><Check><Message severity=\"warning\" number=\"7\">check me"
       "</Message></Check>" + Steps(20) + "</Solver>");
  InterposingSolver interposed(*host);
  TestControl first;
  first.SetSolver(&interposed);
  std::vector<int> otherAnswer;
  interposed.afterCheck = [this, &otherAnswer] {
    control.AsynchronousSolve();
    control.Pause();
    std::thread([this, &otherAnswer] {
      OwnedChain mine;
      otherAnswer = Numbers(control.CanSolve(mine.chain));
    }).join();
  };
  OwnedChain mine;
  FI::FIMessageChain& answer = first.CanSolve(mine.chain);
  interposed.afterCheck = nullptr;
  EXPECT_EQ(otherAnswer, (std::vector<int>{7, 3}));
  ASSERT_EQ(Numbers(answer), (std::vector<int>{7}));
  EXPECT_STREQ(answer[0]->text, "check me");
  control.Stop();
}

TEST_F(HostSolverTest, SeverityRuleAboveWarningKeepsWarningsAndWorse) {
  const std::string solver = R"(<Solver RESULT>
      <Step name="all">
        <Message severity="trace" number="5">t</Message>
        <Message severity="error" number="2">e</Message>
        <Message severity="information" number="4">i</Message>
        <Message severity="warning" number="3">w</Message>
      </Step>
      <Step name="last"><Message severity="fatal" number="1">f</Message></Step>
      <Step name="never"><Message severity="warning" number="6">not reached</Message></Step>
    </Solver>)";
  for (const char* mode : {"resultChain=\"caller\"", "resultChain=\"internal\""}) {
    SCOPED_TRACE(mode);
    std::string xml = solver;
    xml.replace(xml.find("RESULT"), 6, mode);
    Load(xml);
    control.GetFilter()->FilterSeverity(FI::FIMessageWarning, FISuppressAbove, kBoth);
    OwnedChain solved;
    control.SynchronousSolve(solved.chain);
    EXPECT_EQ(Numbers(solved.chain), (std::vector<int>{2, 3, 1}));  // a fatal step ends the run
    EXPECT_EQ(host->GetProgress(), 2);
    OwnedChain integrated;
    control.SynchronousIntegrate(2.0, integrated.chain);  // two rounds of one time unit
    EXPECT_EQ(Numbers(integrated.chain), (std::vector<int>{2, 3, 1}));
    control.GetFilter()->Clear(kBoth);
    Unload();
  }
}

TEST_F(HostSolverTest, SynchronousIntegrateRepeatsStepsPerTimeStepAndAdvancesTime) {
  Load(R"(<Solver timeStep="0.5"><Step name="tick">
            <Message severity="information" number="1">tick</Message></Step></Solver>)");
  // The root shows the time, with a change notification for each advance.
  static int changes = 0;
  changes = 0;
  FI::Entry* root = model->Root();
  ASSERT_TRUE(root->AttachNotify(&changes, FINotifyChanged, [](void*, FINotifyType) {
    ++changes;
  }));
  struct Case {
    double span;
    int messages;
    double timeAfter;
    std::vector<int> extra;  // the solver's own messages
  };
  const Case cases[] = {
      {1.25, 3, 1.25, {}},  // two whole steps and a last one of 0.25
      {0.5, 1, 1.75, {}},
      {0.0, 0, 1.75, {}},
      {-1.0, 0, 1.75, {1}},
      {std::numeric_limits<double>::quiet_NaN(), 0, 1.75, {1}},
      {std::numeric_limits<double>::infinity(), 0, 1.75, {1}},
      {1e9, 0, 1.75, {5}},  // more rounds than the solver takes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    changes = 0;
    OwnedChain chain;
    control.SynchronousIntegrate(c.span, chain.chain);
    std::vector<int> expected(static_cast<std::size_t>(c.messages), 1);
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Numbers(chain.chain), expected);
    EXPECT_DOUBLE_EQ(host->GetTime(), c.timeAfter);
    EXPECT_EQ(changes, c.messages);  // one advance per round
    FIAttribute shown;
    EXPECT_DOUBLE_EQ(root->GetAttribute(FIAttribute("time"), shown).dval(), c.timeAfter);
  }
  control.Initialize();
  EXPECT_EQ(host->GetTime(), 0.0);
  EXPECT_EQ(host->GetProgress(), 0);
  FIAttribute shown;
  EXPECT_EQ(root->GetAttribute(FIAttribute("time"), shown).dval(), 0.0);
  EXPECT_TRUE(root->DettachNotify(&changes, FINotifyChanged));
}

TEST_F(HostSolverTest, CanSolveReturnsTheHostsChainUnfiltered) {
  Load(kPlantSolver);
  control.GetFilter()->SuppressAll(kBoth);
  OwnedChain mine;
  FI::FIMessageChain& answer = control.CanSolve(mine.chain);
  EXPECT_NE(&answer, &mine.chain);
  EXPECT_TRUE(mine.chain.Empty());
  ASSERT_EQ(Numbers(answer), (std::vector<int>{7}));
  EXPECT_STREQ(answer[0]->text, "check me");
  FI::FIMessageChain& again = control.CanSolve(mine.chain);  // replaces the earlier answer
  EXPECT_EQ(Numbers(again), (std::vector<int>{7}));
}

TEST_F(HostSolverTest, AsynchronousSolveDeliversMessagesThenItsOutcome) {
  struct Case {
    const char* name;
    std::string steps;
    int endKind;
    std::vector<std::vector<int>> messages;  // one notification per step that emits
    int endNumber;
  };
  const Case cases[] = {
      {"succeeds", Steps(3), FISolveSuccess, {{1000}, {1001}, {1002}}, 0},
      {"an error fails it", Steps(1) + Steps(2, "error"), FISolveFailed,
       {{1000}, {1000}, {1001}}, 4},
      {"a fatal message ends it",
       "<Step name=\"a\"><Message severity=\"fatal\" number=\"1\">f</Message></Step>" + Steps(2),
       FISolveFailed, {{1}}, 4},
      {"no steps", "", FISolveSuccess, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    Load("<Solver>" + c.steps + "</Solver>");
    for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
      ASSERT_TRUE(control.AttachNotify(&recorder, kind, &Recorder::Callback));
    }
    EXPECT_TRUE(control.AsynchronousSolve());
    ASSERT_TRUE(recorder.WaitForEnd());
    host->Stop();  // joins the worker: nothing more arrives
    const std::vector<Notice> seen = recorder.Snapshot();
    ASSERT_EQ(seen.size(), c.messages.size() + 1);
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(seen[i].kind, FISolveMessage);
      EXPECT_EQ(seen[i].numbers, c.messages[i]);
    }
    EXPECT_EQ(seen.back().kind, c.endKind);
    EXPECT_EQ(seen.back().numbers, (std::vector<int>{c.endNumber}));
    if (c.endKind == FISolveFailed && c.endNumber == 4) {
      EXPECT_NE(seen.back().texts[0].find('"'), std::string::npos);  // names the step
    }
    EXPECT_FALSE(host->IsRunning());
    for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
      ASSERT_TRUE(control.DettachNotify(&recorder, kind));
    }
    Unload();
  }
}

TEST_F(HostSolverTest, NotificationFilterDropsChattyMessagesButNotTheOutcome) {
  Load("<Solver>" + Steps(2) + Steps(1, "warning") + "</Solver>");
  AttachAll(events);
  control.GetFilter()->FilterSeverity(FI::FIMessageWarning, FISuppressAbove, FIFilterNotify);
  control.AsynchronousSolve();
  ASSERT_TRUE(events.WaitForEnd());
  host->Stop();
  const std::vector<Notice> seen = events.Snapshot();
  // The two information steps reach nobody; the success (an information message) still
  // arrives, with an empty chain.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, FISolveMessage);
  EXPECT_EQ(seen[0].numbers, (std::vector<int>{1000}));
  EXPECT_EQ(seen[0].severities, (std::vector<int>{FI::FIMessageWarning}));
  EXPECT_EQ(seen[1].kind, FISolveSuccess);
  EXPECT_TRUE(seen[1].numbers.empty());
}

TEST_F(HostSolverTest, EachControlFiltersItsOwnCopyOfTheMessages) {
  Load("<Solver>" + Steps(2) + "</Solver>");
  TestControl quiet;
  quiet.SetSolver(host);
  quiet.GetFilter()->SuppressAll(FIFilterNotify);
  ASSERT_TRUE(quiet.AttachNotify(&others, FISolveMessage, &Recorder::Callback));
  AttachAll(events);
  control.AsynchronousSolve();
  ASSERT_TRUE(events.WaitForEnd());
  host->Stop();
  EXPECT_EQ(events.Count(FISolveMessage), 2);  // untouched by the other control's filter
  EXPECT_EQ(others.Count(FISolveMessage), 0);
  ASSERT_TRUE(quiet.DettachNotify(&others, FISolveMessage));
}

TEST_F(HostSolverTest, PauseHoldsTheRunResumeContinuesStopEndsIt) {
  constexpr int kSteps = 60;
  Load("<Solver stepDelayMs=\"10\">" + Steps(kSteps) + "</Solver>");
  AttachAll(events);
  control.AsynchronousSolve();
  EXPECT_TRUE(host->IsRunning());
  ASSERT_TRUE(events.WaitForCount(FISolveMessage, 1));

  control.Pause();  // returns once the worker is held
  EXPECT_TRUE(host->IsPaused());
  EXPECT_TRUE(host->IsRunning());
  const int heldAt = host->GetProgress();
  const int messagesAt = events.Count(FISolveMessage);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // five step delays
  EXPECT_EQ(host->GetProgress(), heldAt);
  EXPECT_EQ(events.Count(FISolveMessage), messagesAt);

  control.Resume();
  EXPECT_FALSE(host->IsPaused());
  ASSERT_TRUE(events.WaitForCount(FISolveMessage, messagesAt + 2));

  control.Stop();  // returns when the worker has ended
  EXPECT_FALSE(host->IsRunning());
  const std::vector<Notice> seen = events.Snapshot();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().kind, FISolveFailed);
  EXPECT_EQ(seen.back().numbers, (std::vector<int>{2}));
  EXPECT_EQ(seen.back().texts, (std::vector<std::string>{"Solver stopped"}));
  EXPECT_LT(host->GetProgress(), kSteps);
  EXPECT_EQ(events.Count(FISolveSuccess), 0);

  control.Stop();  // stopping again, and pausing without a run, do nothing
  control.Pause();
  EXPECT_FALSE(host->IsPaused());
}

TEST_F(HostSolverTest, StopEndsAPausedRun) {
  Load("<Solver stepDelayMs=\"10\">" + Steps(20) + "</Solver>");
  AttachAll(events);
  control.AsynchronousSolve();
  control.Pause();
  EXPECT_TRUE(host->IsPaused());
  // How many steps ran before the pause depends on scheduling; none runs to the end after it
  // (one step may have been under way when the pause came).
  const int atPause = events.Count(FISolveMessage);
  control.Stop();
  EXPECT_FALSE(host->IsRunning());
  EXPECT_FALSE(host->IsPaused());
  EXPECT_EQ(events.Count(FISolveFailed), 1);
  EXPECT_EQ(events.Count(FISolveSuccess), 0);
  EXPECT_LE(events.Count(FISolveMessage), atPause + 1);
  EXPECT_LT(events.Count(FISolveMessage), 20);
}

// A pause made while a newer start replaces the run in progress holds the new run: it is not
// lost because the old run is still winding down.
TEST_F(HostSolverTest, PauseRightAfterANewStartHoldsTheNewRun) {
  Load("<Solver stepDelayMs=\"5\">" + Steps(30) + "</Solver>");
  AttachAll(events);
  std::atomic<bool> pauseReturned{false};
  FI::Solver* solver = host;
  // The replaced run's stop notice waits until the pause has been asked for (or has returned,
  // if it was lost), so the pause surely comes while the old run is still ending.
  events.OnNotice([&pauseReturned, solver](int kind) {
    if (kind != FISolveFailed) return;
    WaitFor([&] { return solver->IsPaused() || pauseReturned; });
  });
  control.AsynchronousSolve();
  ASSERT_TRUE(events.WaitForCount(FISolveMessage, 1));
  control.AsynchronousSolve();  // replaces the first run
  control.Pause();
  pauseReturned = true;
  EXPECT_TRUE(host->IsPaused());
  EXPECT_TRUE(host->IsRunning());
  ASSERT_TRUE(events.WaitForEnd(1));  // the replaced run has reported that it stopped
  const int heldAt = host->GetProgress();
  EXPECT_LE(heldAt, 1);  // held before the new run's first or second step
  control.Resume();
  ASSERT_TRUE(events.WaitForEnd(2));
  host->Stop();
  events.OnNotice(nullptr);
  EXPECT_EQ(events.EndKinds(), (std::vector<int>{FISolveFailed, FISolveSuccess}));
  EXPECT_EQ(host->GetProgress(), 30);
}

// A start made while a synchronous run goes on waits for that run. A pause of it does not: the
// start is held before its first step, even when the pause comes from the synchronous run's own
// thread (here a handler of the time the run advances), which would otherwise wait for itself.
TEST_F(HostSolverTest, PauseOfAStartWaitingForASynchronousRunReturnsAtOnce) {
  Load(R"(<Solver timeStep="1"><Step name="tick">
            <Message severity="information" number="1">tick</Message></Step></Solver>)");
  AttachAll(events);
  static FI::Solver* solver = nullptr;
  static std::atomic<int> ticks{0};
  solver = host;
  ticks = 0;
  FI::Entry* root = model->Root();
  ASSERT_TRUE(root->AttachNotify(&ticks, FINotifyChanged, [](void*, FINotifyType) {
    if (++ticks != 1) return;
    solver->AsynchronousSolve();  // waits for the synchronous run
    solver->Pause();
  }));
  std::atomic<bool> finished{false};
  std::thread runner([this, &finished] {
    OwnedChain chain;
    control.SynchronousIntegrate(3.0, chain.chain);
    finished = true;
  });
  const bool done = WaitFor([&finished] { return finished.load(); });
  if (!done) {
    runner.detach();  // deadlocked: leave it, the test has failed
    FAIL() << "the synchronous run never ended";
  }
  runner.join();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(host->IsRunning());
  EXPECT_TRUE(host->IsPaused());
  EXPECT_EQ(events.Count(FISolveMessage), 0);
  control.Resume();
  ASSERT_TRUE(events.WaitForEnd());
  host->Stop();
  EXPECT_EQ(events.Snapshot().back().kind, FISolveSuccess);
  EXPECT_EQ(events.Count(FISolveMessage), 1);
  EXPECT_TRUE(root->DettachNotify(&ticks, FINotifyChanged));
}

TEST_F(HostSolverTest, AsynchronousIntegrateAdvancesTimeAndRestartRunsAgainFromItsStart) {
  Load(R"(<Solver timeStep="1" stepDelayMs="5"><Step name="tick">
            <Message severity="information" number="1">tick</Message></Step></Solver>)");
  AttachAll(events);
  control.AsynchronousIntegrate(4.0);
  ASSERT_TRUE(events.WaitForEnd());
  EXPECT_EQ(events.Count(FISolveMessage), 4);
  EXPECT_EQ(events.Snapshot().back().kind, FISolveSuccess);
  EXPECT_EQ(host->GetTime(), 4.0);

  // A longer run, restarted part way: the first ends as stopped, the second runs the whole
  // span from where the first began.
  control.AsynchronousIntegrate(30.0);
  ASSERT_TRUE(events.WaitForCount(FISolveMessage, 6));
  control.Restart();
  ASSERT_TRUE(events.WaitForEnd(3));
  const std::vector<Notice> seen = events.Snapshot();
  std::vector<Notice> ends;
  for (const Notice& n : seen) {
    if (n.kind != FISolveMessage) ends.push_back(n);
  }
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[1].kind, FISolveFailed);  // stopped by the restart
  EXPECT_EQ(ends[1].numbers, (std::vector<int>{2}));
  EXPECT_EQ(ends[2].kind, FISolveSuccess);
  host->Stop();
  EXPECT_EQ(host->GetTime(), 34.0);
  FIAttribute shown;  // set on the solver's thread; read once the worker has been joined
  EXPECT_EQ(model->Root()->GetAttribute(FIAttribute("time"), shown).dval(), 34.0);
}

TEST_F(HostSolverTest, BusySolverRefusesSynchronousRuns) {
  Load("<Solver stepDelayMs=\"10\">" + Steps(20) + "</Solver>");
  AttachAll(events);
  control.AsynchronousSolve();
  control.Pause();
  OwnedChain chain;
  control.SynchronousSolve(chain.chain);
  EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{3}));
  OwnedChain mine;
  EXPECT_EQ(Numbers(control.CanSolve(mine.chain)), (std::vector<int>{3}));
  control.Stop();
  OwnedChain after;
  control.SynchronousSolve(after.chain);
  EXPECT_EQ(after.chain.Count(), 20u);
}

// Handlers run on the solver's thread and may steer the run from there.
TEST_F(HostSolverTest, HandlerMayStopTheRunFromTheSolversThread) {
  Load("<Solver stepDelayMs=\"1\">" + Steps(10) + "</Solver>");
  AttachAll(events);
  std::atomic<int> calls{0};
  FI::Solver* solver = host;
  events.OnNotice([&calls, solver](int) {
    if (++calls == 2) solver->Stop();
  });
  control.AsynchronousSolve();
  ASSERT_TRUE(events.WaitForEnd());
  host->Stop();
  events.OnNotice(nullptr);
  EXPECT_EQ(events.Snapshot().back().numbers, (std::vector<int>{2}));
  EXPECT_EQ(events.Count(FISolveMessage), 2);
}

TEST_F(HostSolverTest, HandlerMayPauseAndStartARunFromTheSolversThread) {
  Load("<Solver stepDelayMs=\"1\">" + Steps(10) + "</Solver>");
  AttachAll(events);
  std::atomic<int> calls{0};
  FI::Solver* solver = host;
  events.OnNotice([&calls, solver](int) {
    const int n = ++calls;
    if (n == 1) solver->Pause();               // holds the run before its second step
    if (n == 3) solver->AsynchronousSolve();   // replaces the run in progress
  });
  control.AsynchronousSolve();
  ASSERT_TRUE(WaitFor([this] { return host->IsPaused(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // twenty step delays
  EXPECT_EQ(host->GetProgress(), 1);
  control.Resume();
  ASSERT_TRUE(events.WaitForEnd(2));  // the replaced run stopped, then the new one succeeded
  host->Stop();
  events.OnNotice(nullptr);
  EXPECT_EQ(events.EndKinds(), (std::vector<int>{FISolveFailed, FISolveSuccess}));
  EXPECT_EQ(events.Count(FISolveMessage), 3 + 10);
}

TEST_F(HostSolverTest, StopWinsOverARunAHandlerStartsMeanwhile) {
  Load("<Solver stepDelayMs=\"5\">" + Steps(50) + "</Solver>");
  AttachAll(events);
  FI::Solver* solver = host;
  events.OnNotice([solver](int kind) {
    if (kind == FISolveFailed) solver->Restart();  // answers the stop with a new start
  });
  control.AsynchronousSolve();
  ASSERT_TRUE(events.WaitForCount(FISolveMessage, 1));
  control.Stop();
  EXPECT_FALSE(host->IsRunning());
  EXPECT_EQ(events.Count(FISolveFailed), 1);
  events.OnNotice(nullptr);
}

// Every asynchronous start ends with one success or failure notice, also a start that a newer
// start or a stop dropped before the worker took it (it reports that it stopped).
TEST_F(HostSolverTest, EveryStartEndsWithOneNotice) {
  struct Case {
    const char* name;
    std::vector<char> calls;  // 'a' start, 'r' restart, 's' stop
    int starts;
  };
  const Case cases[] = {
      {"start, stop", {'a', 's'}, 1},
      {"start twice, stop", {'a', 'a', 's'}, 2},
      {"start, restart twice, stop", {'a', 'r', 'r', 's'}, 3},
      {"start three times, restart, stop", {'a', 'a', 'a', 'r', 's'}, 4},
  };
  Load("<Solver stepDelayMs=\"50\">" + Steps(100) + "</Solver>");
  AttachAll(events);
  int expected = 0;
  for (int round = 0; round < 20; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      for (char call : c.calls) {
        if (call == 'a') control.AsynchronousSolve();
        if (call == 'r') control.Restart();
        if (call == 's') control.Stop();  // returns when the worker has ended
      }
      expected += c.starts;
      const int ends = events.Count(FISolveSuccess) + events.Count(FISolveFailed);
      ASSERT_EQ(ends, expected);
      EXPECT_FALSE(host->IsRunning());
    }
  }
  for (const Notice& n : events.Snapshot()) {
    if (n.kind == FISolveFailed) {
      EXPECT_EQ(n.texts, (std::vector<std::string>{"Solver stopped"}));
    }
  }
}

TEST_F(HostSolverTest, DetachedHandlersAreNeverCalledAgain) {
  Load("<Solver stepDelayMs=\"2\">" + Steps(40) + "</Solver>");
  static std::atomic<int> first{0};
  static std::atomic<int> second{0};
  first = 0;
  second = 0;
  int ownerA = 0;
  int ownerB = 0;
  host->Attach(&ownerA, FISolveMessage, [](void*, FISolverNotify, FI::FIMessageChain*) {
    ++first;
  });
  host->Attach(&ownerB, FISolveMessage, [](void*, FISolverNotify, FI::FIMessageChain* chain) {
    ++second;
    chain->DestroyAll();  // a handler may take the messages; the host cleans up the rest
  });
  host->AsynchronousSolve();
  ASSERT_TRUE(WaitFor([] { return first >= 3; }));
  host->Detach(&ownerA, FISolveMessage);
  const int atDetach = first;
  ASSERT_TRUE(WaitFor([atDetach] { return second >= atDetach + 5; }));
  host->Stop();
  EXPECT_EQ(first, atDetach);
  host->Detach(&ownerB, FISolveMessage);
}

// A client drops a control's only callback while a run delivers to it from the solver's thread.
// Once DettachNotify has returned, the callback is not called again, and the delivery in
// progress never walks the table while the entry is removed (the thread sanitizer watches).
TEST_F(HostSolverTest, DroppingTheLastCallbackDuringARunEndsItsCalls) {
  Load("<Solver stepDelayMs=\"1\">" + Steps(40) + "</Solver>");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Recorder recorder;
    ASSERT_TRUE(control.AttachNotify(&recorder, FISolveMessage, &Recorder::Callback));
    control.AsynchronousSolve();
    ASSERT_TRUE(recorder.WaitForCount(FISolveMessage, 1 + round % 3));
    ASSERT_TRUE(control.DettachNotify(&recorder, FISolveMessage));
    const int atDetach = recorder.Count(FISolveMessage);
    EXPECT_TRUE(host->IsRunning());  // the run goes on without this client
    control.Stop();
    EXPECT_EQ(recorder.Count(FISolveMessage), atDetach);
  }
}

// A client that is done with a control when its run ends deletes it from its success callback,
// with or without detaching first; the control's other clients are then not told, and nothing
// touches the deleted control.
TEST_F(HostSolverTest, ControlMayBeDeletedFromItsOwnCallback) {
  Load("<Solver stepDelayMs=\"1\">" + Steps(3) + "</Solver>");
  AttachAll(events);  // tells when a run has ended
  for (bool detachFirst : {true, false}) {
    SCOPED_TRACE(detachFirst ? "detached first" : "deleted while registered");
    Recorder pair[2];
    Recorder& first = &pair[0] < &pair[1] ? pair[0] : pair[1];  // called first: the lower address
    Recorder& second = &first == &pair[0] ? pair[1] : pair[0];
    auto own = std::make_unique<FISolverBase>();
    own->SetSolver(host);
    ASSERT_TRUE(own->AttachNotify(&first, FISolveSuccess, &Recorder::Callback));
    ASSERT_TRUE(own->AttachNotify(&second, FISolveSuccess, &Recorder::Callback));
    ASSERT_TRUE(own->AttachNotify(&first, FISolveMessage, &Recorder::Callback));
    first.OnNotice([&own, &first, &second, detachFirst](int kind) {
      if (kind != FISolveSuccess) return;
      if (detachFirst) {
        own->DettachNotify(&first, FISolveSuccess);
        own->DettachNotify(&second, FISolveSuccess);
        own->DettachNotify(&first, FISolveMessage);
      }
      own.reset();
    });
    own->AsynchronousSolve();
    ASSERT_TRUE(first.WaitForEnd());
    host->Stop();  // joins the worker: the delivery has ended
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(second.Count(FISolveSuccess), 0);
    first.OnNotice(nullptr);
    // A later run reaches nobody through it: the deleted control left the host.
    const int seen = first.Count(FISolveMessage);
    const int runs = static_cast<int>(events.EndKinds().size());
    host->AsynchronousSolve();
    ASSERT_TRUE(events.WaitForEnd(runs + 1));
    host->Stop();
    EXPECT_EQ(first.Count(FISolveMessage), seen);
  }
}

// A client deletes the control that CreateSolver made, with its callbacks still registered, while
// a run delivers to it from the solver's thread: the deletion waits for a delivery in progress,
// and no callback runs once DeleteFISolver has returned (the sanitizers watch the freed control).
TEST_F(HostSolverTest, ControlDeletedWhileARunDeliversToIt) {
  Load("<Solver stepDelayMs=\"1\">" + Steps(60) + "</Solver>");
  AttachAll(others);  // watches the run go on
  IteratorPtr top(CreateBaseFIIterator(model->Root(), false));
  ReferencePtr ref(top->CreateReference());
  ASSERT_NE(ref, nullptr);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    FISolver* made = nullptr;
    ASSERT_TRUE(ref->CreateSolver(1, &made));
    ASSERT_NE(made, nullptr);
    Recorder recorder;
    for (FISolverNotify kind : {FISolveSuccess, FISolveFailed, FISolveMessage}) {
      ASSERT_TRUE(made->AttachNotify(&recorder, kind, &Recorder::Callback));
    }
    const int before = others.Count(FISolveMessage);
    made->AsynchronousSolve();
    ASSERT_TRUE(recorder.WaitForCount(FISolveMessage, 1 + round % 3));
    DeleteFISolver(made);
    const int atDelete = recorder.Count(FISolveMessage);
    ASSERT_TRUE(others.WaitUntil([&](const std::vector<Notice>& all) {
      return Recorder::CountOf(all, FISolveMessage) >= before + atDelete + 5;
    }));
    control.Stop();
    EXPECT_EQ(recorder.Count(FISolveMessage), atDelete);
    EXPECT_EQ(recorder.Count(FISolveSuccess) + recorder.Count(FISolveFailed), 0);
  }
}

TEST_F(HostSolverTest, DestroyingTheModelStopsAndJoinsARun) {
  Load("<Solver stepDelayMs=\"60000\">" + Steps(5) + "</Solver>");
  static std::atomic<int> seen{0};
  seen = 0;
  host->Attach(&seen, FISolveMessage, [](void*, FISolverNotify, FI::FIMessageChain*) { ++seen; });
  host->AsynchronousSolve();
  ASSERT_TRUE(WaitFor([] { return seen >= 1; }));  // the worker now waits out a long delay
  const auto before = std::chrono::steady_clock::now();
  Unload();  // stops the worker at once and joins it
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(seen, 1);
}

TEST(SolverDocumentTest, BadSolverDescriptionsFailTheLoad) {
  struct Case {
    const char* solver;
    const char* mentions;
  };
  const Case cases[] = {
      {"<Solver timeStep=\"0\"/>", "timeStep"},
      {"<Solver timeStep=\"abc\"/>", "timeStep"},
      {"<Solver stepDelayMs=\"-1\"/>", "stepDelayMs"},
      {"<Solver resultChain=\"mine\"/>", "resultChain"},
      {"<Solver timestep=\"1\"/>", "timestep"},
      {"<Solver/><Solver/>", "one <Solver>"},
      {"<Solver><Step/></Solver>", "name"},
      {"<Solver><Step name=\"a\"><Message>x</Message></Step></Solver>", "severity"},
      {"<Solver><Step name=\"a\"><Message severity=\"loud\"/></Step></Solver>", "severity"},
      {"<Solver><Step name=\"a\"><Message severity=\"5\"/></Step></Solver>", "severity"},
      {"<Solver><Step name=\"a\"><Message severity=\"0\" number=\"1x\"/></Step></Solver>",
       "number"},
      {"<Solver><Step name=\"a\"><Message severity=\"0\" system=\"\"/></Step></Solver>",
       "system"},
      {"<Solver><Check/><Check/></Solver>", "Check"},
      {"<Solver><Stage/></Solver>", "Stage"},
      {"<Solver><Step name=\"a\"><Note/></Step></Solver>", "Note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solver);
    std::string error;
    EXPECT_EQ(FIHost::LoadModel(ModelWith(c.solver), error), nullptr);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(SolverDocumentTest, SeveritiesByNameOrNumberAndMessageText) {
  std::string error;
  auto model = FIHost::LoadModel(ModelWith(R"(<Solver><Step name="all">
      <Message severity="fatal">a</Message><Message severity="1">b</Message>
      <Message severity="warning" system="-3" number="2147483647">c &amp; d</Message>
      <Message severity="3"/><Message severity="trace"> </Message></Step>
      <Step name="after"><Message severity="trace">not reached</Message></Step></Solver>)"),
                                 error);
  ASSERT_NE(model, nullptr) << error;
  FI::Solver* host = nullptr;
  ASSERT_TRUE(model->Root()->GetSolver(1, &host));
  OwnedChain chain;
  host->SynchronousSolve(chain.chain);  // the fatal step ends the run after all its messages
  ASSERT_EQ(chain.chain.Count(), 5u);
  const char* const texts[] = {"a", "b", "c & d", "", " "};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chain.chain[i]->severity, static_cast<int>(i));
    EXPECT_STREQ(chain.chain[i]->text, texts[i]);
  }
  EXPECT_EQ(chain.chain[2]->system, -3);
  EXPECT_EQ(chain.chain[2]->number, 2147483647);
  EXPECT_EQ(chain.chain[0]->system, 0);
  EXPECT_EQ(chain.chain[0]->number, 0);
}

TEST(SolverDocumentTest, AModelWithoutSolverElementHasASolverWithNoSteps) {
  std::string error;
  auto model = FIHost::LoadModel(ModelWith(""), error);
  ASSERT_NE(model, nullptr) << error;
  FI::Solver* host = nullptr;
  ASSERT_TRUE(model->Root()->GetSolver(1, &host));
  OwnedChain chain;
  host->SynchronousIntegrate(3.0, chain.chain);
  EXPECT_TRUE(chain.chain.Empty());
  EXPECT_EQ(host->GetTime(), 3.0);
  EXPECT_NE(host->GetToken(), 0u);
}

}  // namespace
}  // namespace solver_test
