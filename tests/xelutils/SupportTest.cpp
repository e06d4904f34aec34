// The debug sink, solver messages and chains, the counted pointer and the shared host statics.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "XelUtils.h"
#include "support/DebugCapture.h"

namespace {

using testsupport::DebugCapture;

TEST(DebugSinkTest, CaptureNestsAndRestores) {
  {
    DebugCapture outer;
    FI::OutputDebugText("one\n");
    {
      DebugCapture inner;
      FI::OutputDebugText("two\n");
      FI::OutputDebugText(nullptr);
      EXPECT_EQ(inner.Lines(), std::vector<std::string>{"two\n"});
    }
    FI::OutputDebugText("three\n");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one\n", "three\n"}));
  }
  // Back to the default: standard error.
  void* context = reinterpret_cast<void*>(1);
  EXPECT_EQ(FI::SetDebugSink(nullptr, nullptr, &context), nullptr);
  EXPECT_EQ(context, nullptr);
  testing::internal::CaptureStderr();
  FI::OutputDebugText("to stderr\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
}

// Threads swapping sinks while others write: every piece reaches a sink together with that
// sink's own context (a torn pair would show as a mismatch), and none is lost.
struct SinkPair {
  std::atomic<long> receivedA{0};
  std::atomic<long> receivedB{0};
  std::atomic<long> mismatched{0};
};
SinkPair* g_pair = nullptr;
int g_tagA = 0;
int g_tagB = 0;

void SinkA(const char*, void* context) {
  (context == &g_tagA ? g_pair->receivedA : g_pair->mismatched).fetch_add(1);
}
void SinkB(const char*, void* context) {
  (context == &g_tagB ? g_pair->receivedB : g_pair->mismatched).fetch_add(1);
}

TEST(DebugSinkTest, ConcurrentSwapsAndWritesKeepSinkAndContextTogether) {
  SinkPair pair;
  g_pair = &pair;
  void* previousContext = nullptr;
  FI::DebugSink previous = FI::SetDebugSink(&SinkA, &g_tagA, &previousContext);
  constexpr int kWrites = 20000;
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (bool toB = true; !stop.load(); toB = !toB) {
      FI::SetDebugSink(toB ? &SinkB : &SinkA, toB ? &g_tagB : &g_tagA, nullptr);
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 2; ++t) {
    writers.emplace_back([] {
      for (int i = 0; i < kWrites; ++i) FI::OutputDebugText("x");
    });
  }
  for (std::thread& w : writers) w.join();
  stop = true;
  swapper.join();
  FI::SetDebugSink(previous, previousContext, nullptr);
  g_pair = nullptr;
  EXPECT_EQ(pair.mismatched.load(), 0);
  EXPECT_EQ(pair.receivedA.load() + pair.receivedB.load(), 2L * kWrites);
}

TEST(MessagesTest, CreateCopiesTheTextAndDestroyFreesIt) {
  std::string source = "pressure too high";
  FI::FIMessageInfo* message = FI::CreateMessage(FI::FIMessageWarning, 7, 1234, source.c_str());
  ASSERT_NE(message, nullptr);
  source[0] = 'X';
  EXPECT_EQ(message->severity, FI::FIMessageWarning);
  EXPECT_EQ(message->system, 7);
  EXPECT_EQ(message->number, 1234);
  EXPECT_STREQ(message->text, "pressure too high");
  FI::DestroyMessage(message);

  FI::FIMessageInfo* silent = FI::CreateMessage(FI::FIMessageTrace, 0, 0, nullptr);
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->text, nullptr);
  FI::DestroyMessage(silent);
  FI::DestroyMessage(nullptr);
}

TEST(MessagesTest, ChainKeepsOrderAndRemovesByIndex) {
  FI::FIMessageChain chain;
  for (int i = 0; i < 4; ++i) {
    chain.Add(FI::CreateMessage(FI::FIMessageError, 1, i, ("m" + std::to_string(i)).c_str()));
  }
  FI::FIMessageInfo* removed = chain[1];
  chain.RemoveAt(1);
  chain.RemoveAt(99);  // out of range: nothing happens
  ASSERT_EQ(chain.Count(), 3u);
  EXPECT_STREQ(chain[0]->text, "m0");
  EXPECT_STREQ(chain[1]->text, "m2");
  EXPECT_STREQ(chain[2]->text, "m3");
  EXPECT_EQ(chain.At(3), nullptr);
  FI::DestroyMessage(removed);  // the chain never owned it once removed

  FI::FIMessageChain copy = chain;  // shares the pointers
  EXPECT_EQ(copy[2], chain[2]);
  copy.Clear();
  EXPECT_TRUE(copy.Empty());
  chain.DestroyAll();  // leak checks in the sanitizer build prove every message was freed
  EXPECT_TRUE(chain.Empty());
}

// A counted object that records its count.
class Counted {
 public:
  int AddRef() { return ++count_; }
  int Release() { return --count_; }
  int count() const { return count_; }

 private:
  int count_ = 1;
};

TEST(ObjectPtrTest, RetainAdoptCopyMoveDetach) {
  Counted object;  // one reference held by the test
  {
    auto adopted = FI::ObjectPtr<Counted>::Adopt(&object);
    EXPECT_EQ(object.count(), 1);
    {
      auto retained = FI::ObjectPtr<Counted>::Retain(&object);
      EXPECT_EQ(object.count(), 2);
      FI::ObjectPtr<Counted> copy = retained;
      EXPECT_EQ(object.count(), 3);
      FI::ObjectPtr<Counted> moved = std::move(copy);
      EXPECT_EQ(object.count(), 3);
      EXPECT_FALSE(copy);
      EXPECT_TRUE(moved == retained);
      FI::ObjectPtr<Counted>& alias = moved;
      moved = alias;  // self-assignment keeps the reference
      EXPECT_EQ(object.count(), 3);
    }
    EXPECT_EQ(object.count(), 1);
    Counted* raw = adopted.Detach();
    EXPECT_EQ(raw, &object);
    EXPECT_FALSE(adopted);
  }
  EXPECT_EQ(object.count(), 1);  // detached: not released

  auto held = FI::ObjectPtr<Counted>::Retain(&object);
  Counted** slot = held.Receive();  // drops what was held before handing out the slot
  EXPECT_EQ(object.count(), 1);
  EXPECT_EQ(*slot, nullptr);
  EXPECT_FALSE(FI::ObjectPtr<Counted>::Retain(nullptr));
}

TEST(HostStaticsTest, EmptyEntryPointerAndSeekCounters) {
  const FI::EntryPtr& empty = FI::GetEmptyEntryPtr();
  EXPECT_FALSE(empty);
  EXPECT_EQ(&empty, &FI::GetEmptyEntryPtr());
  FI::EntryPtr reset = empty;
  EXPECT_EQ(reset.get(), nullptr);

  static_assert(sizeof FI::EntryCursor::S_refcount_on_seek >= 20 * sizeof(int),
                "at least 20 seek counters");
  for (int count : FI::EntryCursor::S_refcount_on_seek) EXPECT_EQ(count, 0);
}

}  // namespace
