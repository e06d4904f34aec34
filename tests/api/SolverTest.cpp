// fi::Solver and fi::Run: synchronous verdicts and messages, the filter as a value, asynchronous
// runs with callbacks, and pausing, stopping and waiting from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ApiTestSupport.h"

namespace apitest {
namespace {

using namespace std::chrono_literals;

class Solver : public ApiTest {};

// The numbers of the messages, in order, so expectations can be written as plain lists.
std::vector<int> Numbers(const std::vector<fi::Message>& messages) {
  std::vector<int> numbers;
  for (const fi::Message& message : messages) numbers.push_back(message.number);
  return numbers;
}

// A model whose solver takes its time: many steps with a pause after each one.
std::string SlowModel(int steps, int delayMs) {
  // At 200 steps of 20 ms the run lasts about 4 s, long enough for pauses, stops and waits to land
  // while it is still going.
  std::string text = "<Model name=\"M\"><Solver stepDelayMs=\"" + std::to_string(delayMs) + "\">";
  for (int i = 0; i < steps; ++i) {
    text += "<Step name=\"s" + std::to_string(i) + "\"><Message severity=\"information\" number=\"" +
            std::to_string(i) + "\">step</Message></Step>";
  }
  return text + "</Solver></Model>";
}

TEST_F(Solver, SynchronousRunsGiveMessagesAndAVerdict) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Solver solver = model.root().solver();
  // check() gives the Check's message 1; solve() gives the steps' 10 and 20 and succeeds, since no
  // message is an error.
  EXPECT_EQ(Numbers(solver.check()), std::vector<int>{1});
  fi::Outcome outcome = solver.solve();
  EXPECT_TRUE(outcome);
  EXPECT_EQ(Numbers(outcome.messages), (std::vector<int>{10, 20}));
  EXPECT_EQ(outcome.messages[1].severity, fi::Severity::warning);
  EXPECT_EQ(outcome.messages[1].text, "close to the limit");

  // The filter keeps warnings and above, so integrate(2) runs both steps twice and keeps only 20
  // each time. With timeStep 1 the root's time becomes "2".
  solver.set_filter(fi::Filter().severity(fi::Severity::warning, fi::Match::above));
  EXPECT_EQ(Numbers(solver.integrate(2).messages), (std::vector<int>{20, 20}));
  EXPECT_EQ(model.root()["time"], "2");
  // The filter read back compares equal to one built with only the severity. An empty filter lets
  // every message through again.
  EXPECT_EQ(solver.filter(), fi::Filter().severity(fi::Severity::warning));
  solver.set_filter(fi::Filter());
  EXPECT_EQ(Numbers(solver.solve().messages), (std::vector<int>{10, 20}));

  fi::Model failing = fi::Model::load(
      "<Model name=\"M\"><Solver><Step name=\"x\"><Message severity=\"error\" number=\"7\">"
      "bad</Message></Step></Solver></Model>");
  // The one step's message has error severity, so the outcome tests false and still carries
  // message 7.
  outcome = failing.root().solver().solve();
  EXPECT_FALSE(outcome);
  EXPECT_EQ(Numbers(outcome.messages), std::vector<int>{7});
}

TEST_F(Solver, AsynchronousRunsCallBackAndEnd) {
  fi::Model model = fi::Model::load(kPlant);
  fi::Solver solver = model.root().solver();
  std::mutex mutex;
  std::vector<int> seen;
  std::vector<bool> ends;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> onWorker{true};
  // onWorker turns false if any message callback runs on the test's own thread; the mutex guards
  // what the callbacks gather against the reads below.
  solver.on_message([&](const std::vector<fi::Message>& messages) {
    std::lock_guard<std::mutex> lock(mutex);
    if (std::this_thread::get_id() == caller) onWorker = false;
    for (const fi::Message& m : messages) seen.push_back(m.number);
  });
  solver.on_end([&](const fi::Outcome& outcome) {
    std::lock_guard<std::mutex> lock(mutex);
    ends.push_back(outcome.succeeded);
  });
  fi::Run run = solver.start_solve();
  ASSERT_TRUE(run.wait(10s));
  EXPECT_TRUE(run.done());
  ASSERT_TRUE(run.outcome());
  EXPECT_TRUE(run.outcome()->succeeded);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(seen, (std::vector<int>{10, 20}));
  EXPECT_EQ(ends, std::vector<bool>{true});  // the end callback ran before the wait returned
  EXPECT_TRUE(onWorker);
}

// Paused, the run cannot finish within 100 ms, and no outcome exists yet.
TEST_F(Solver, PausedRunsWaitUntilAnotherThreadStopsThem) {
  fi::Model model = fi::Model::load(SlowModel(200, 20));
  fi::Solver solver = model.root().solver();
  fi::Run run = solver.start_solve();
  run.pause();
  EXPECT_FALSE(run.wait(100ms));
  EXPECT_EQ(run.outcome(), std::nullopt);
  run.resume();
  // The Run is copied into the thread, and its stop() must end the run that this test waits on
  // with no timeout. A stopped run does not succeed.
  std::thread stopper([run] {
    std::this_thread::sleep_for(50ms);
    run.stop();
  });
  run.wait();
  stopper.join();
  ASSERT_TRUE(run.outcome());
  EXPECT_FALSE(run.outcome()->succeeded);

  // A newer start ends the older run first; each ends with its own outcome.
  fi::Run first = solver.start_solve();
  fi::Run second = solver.start_integrate(1);
  ASSERT_TRUE(first.wait(10s));
  EXPECT_FALSE(first.outcome()->succeeded);
  second.stop();
  EXPECT_TRUE(second.done());
  // A solver that never started a run refuses restart() with fi::Error.
  EXPECT_THROW(fi::Model::load(kPlant).root().solver().restart(), fi::Error);
}

TEST_F(Solver, AControlGoingAwayStopsItsRun) {
  fi::Model model = fi::Model::load(SlowModel(200, 20));
  std::optional<fi::Run> run;
  {
    fi::Solver solver = model.root().solver();
    solver.on_message([](const std::vector<fi::Message>&) {});
    // When the block ends the Solver control goes away and must stop its run. So wait(1s) returns
    // true well before the roughly 4 s a full run would take.
    run = solver.start_solve();
  }
  ASSERT_TRUE(run->wait(1s));  // the control's end stopped the run
  EXPECT_FALSE(run->outcome()->succeeded);
  run->stop();  // a run outliving its control does nothing
}

}  // namespace
}  // namespace apitest
