// Message filter: rules by action and destination, removal from chains, clearing and copies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SolverTestSupport.h"

namespace solver_test {
namespace {

// Severities 0-4 in order; systems alternate 7 and 3; numbers 100-104.
const std::vector<Msg> kFive = {
    {FI::FIMessageFatal, 7, 100, "fatal"},
    {FI::FIMessageError, 3, 101, "error"},
    {FI::FIMessageWarning, 7, 102, "warning"},
    {FI::FIMessageInformation, 3, 103, "information"},
    {FI::FIMessageTrace, 7, 104, "trace"},
};

// The value 3 is used as a destination that both FIFilterNotify and FIFilterResult share a bit
// with: a rule made with it acts on either, and Clear with either one removes it.
constexpr auto kBoth = static_cast<FIFilterDestination>(3);

// One row of the rule table: rules installs its rules on a fresh filter, and each kept list gives
// the surviving message numbers in chain order for that destination.
struct RuleCase {
  const char* name;
  void (*rules)(FIMessageFilter&);
  std::vector<int> keptNotify;  // numbers surviving for FIFilterNotify
  std::vector<int> keptResult;  // numbers surviving for FIFilterResult
};

const std::vector<int> kAll = {100, 101, 102, 103, 104};
const std::vector<int> kNone = {};

// Worked rows: severities rise in number as they get milder, so "above warning" (2) drops
// information 103 and trace 104; two rules suppress a message when either matches, so severity
// above information drops 104 and system 3 drops 101 and 103, leaving 100 and 102.
const RuleCase kRuleCases[] = {
    {"no rules", [](FIMessageFilter&) {}, kAll, kAll},
    {"suppress all notify", [](FIMessageFilter& f) { f.SuppressAll(FIFilterNotify); }, kNone,
     kAll},
    {"suppress all result", [](FIMessageFilter& f) { f.SuppressAll(FIFilterResult); }, kAll,
     kNone},
    {"suppress all both", [](FIMessageFilter& f) { f.SuppressAll(kBoth); }, kNone, kNone},
    {"suppress all to no destination",
     [](FIMessageFilter& f) { f.SuppressAll(static_cast<FIFilterDestination>(0)); }, kAll, kAll},
    {"severity above warning",
     [](FIMessageFilter& f) { f.FilterSeverity(FI::FIMessageWarning, FISuppressAbove, kBoth); },
     {100, 101, 102}, {100, 101, 102}},
    {"severity equal warning, result",
     [](FIMessageFilter& f) {
       // A rule for the result destination only leaves the notify list whole.
       f.FilterSeverity(FI::FIMessageWarning, FISuppressEqual, FIFilterResult);
     },
     kAll, {100, 101, 103, 104}},
    {"severity not equal warning, notify",
     [](FIMessageFilter& f) {
       // Not-equal inverts the match: only the warning (102) survives for notify.
       f.FilterSeverity(FI::FIMessageWarning, FISuppressNotEqual, FIFilterNotify);
     },
     {102}, kAll},
    {"severity with unknown action",
     [](FIMessageFilter& f) {
       // An action value outside the known ones matches no message, so even a fatal-level rule for
       // both destinations removes nothing.
       f.FilterSeverity(FI::FIMessageFatal, static_cast<FIFilterAction>(7), kBoth);
     },
     kAll, kAll},
    {"system 7 only, result",
     [](FIMessageFilter& f) { f.FilterSystem(7, FISuppressNotEqual, FIFilterResult); }, kAll,
     {100, 102, 104}},
    {"system equal 7",
     [](FIMessageFilter& f) { f.FilterSystem(7, FISuppressEqual, kBoth); }, {101, 103},
     {101, 103}},
    {"system above never suppresses",
     [](FIMessageFilter& f) { f.FilterSystem(0, FISuppressAbove, kBoth); }, kAll, kAll},
    {"number equal 102",
     [](FIMessageFilter& f) { f.FilterNumber(102, FISuppressEqual, kBoth); },
     {100, 101, 103, 104}, {100, 101, 103, 104}},
    {"number not equal 102, notify",
     [](FIMessageFilter& f) { f.FilterNumber(102, FISuppressNotEqual, FIFilterNotify); }, {102},
     kAll},
    {"number above never suppresses",
     [](FIMessageFilter& f) { f.FilterNumber(0, FISuppressAbove, kBoth); }, kAll, kAll},
    {"two rules: information and above, system 3",
     [](FIMessageFilter& f) {
       f.FilterSeverity(FI::FIMessageInformation, FISuppressAbove, kBoth);
       f.FilterSystem(3, FISuppressEqual, kBoth);
     },
     {100, 102}, {100, 102}},
    {"rules for different destinations",
     [](FIMessageFilter& f) {
       // Each number rule is bound to its own destination, so 100 goes only from notify and 104
       // only from result.
       f.FilterNumber(100, FISuppressEqual, FIFilterNotify);
       f.FilterNumber(104, FISuppressEqual, FIFilterResult);
     },
     {101, 102, 103, 104}, {100, 101, 102, 103}},
};

// Each case is run against both destinations, and FilterCheck, asked message by message, must pass
// exactly the messages that Filter then leaves in the chain.
TEST(FilterTest, RulesByActionAndDestination) {
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(c.name);
    TestFilter filter;
    c.rules(filter);
    for (FIFilterDestination destination : {FIFilterNotify, FIFilterResult}) {
      SCOPED_TRACE(destination == FIFilterNotify ? "notify" : "result");
      const std::vector<int>& kept = destination == FIFilterNotify ? c.keptNotify : c.keptResult;
      // A fresh chain for each destination, because Filter removes suppressed messages from the
      // chain it is given.
      OwnedChain chain(kFive);
      // FilterCheck agrees with what Filter keeps.
      std::vector<int> passing;
      for (std::size_t i = 0; i < chain.chain.Count(); ++i) {
        if (filter.FilterCheck(destination, chain.chain[i])) passing.push_back(chain.chain[i]->number);
      }
      EXPECT_EQ(passing, kept);
      // Filter hands back the very chain it was passed.
      EXPECT_EQ(filter.Filter(destination, &chain.chain), &chain.chain);
      EXPECT_EQ(Numbers(chain.chain), kept);
    }
  }
}

// Runs of neighbouring suppressed messages, one at the start and one at the end, all go, including
// a message with null text; only the two system-7 messages (3 and 6) stay.
TEST(FilterTest, AdjacentSuppressedMessagesAreAllRemoved) {
  TestFilter filter;
  filter.FilterSystem(3, FISuppressEqual, FIFilterResult);
  OwnedChain chain({{FI::FIMessageError, 3, 1, "a"},
                    {FI::FIMessageError, 3, 2, "b"},
                    {FI::FIMessageError, 7, 3, "c"},
                    {FI::FIMessageError, 3, 4, "d"},
                    {FI::FIMessageError, 3, 5, nullptr},  // a message without text
                    {FI::FIMessageError, 7, 6, "f"},
                    {FI::FIMessageError, 3, 7, "g"}});
  filter.Filter(FIFilterResult, &chain.chain);
  EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{3, 6}));
}

// An empty chain comes back unchanged, a null chain gives null, and FilterCheck passes a null
// message even though every message is suppressed.
TEST(FilterTest, EmptyNullAndRepeatedMessages) {
  TestFilter filter;
  filter.SuppressAll(kBoth);
  FI::FIMessageChain empty;
  EXPECT_EQ(filter.Filter(FIFilterNotify, &empty), &empty);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(filter.Filter(FIFilterNotify, nullptr), nullptr);
  EXPECT_TRUE(filter.FilterCheck(FIFilterNotify, nullptr));

  // The same message listed twice is destroyed once (the sanitizer run proves it).
  FI::FIMessageChain twice;
  // The chain holds one message under two entries; filtering both out must leave the chain empty
  // without destroying the message twice.
  FI::FIMessageInfo* message = FI::CreateMessage(FI::FIMessageError, 1, 1, "twice");
  twice.Add(message);
  twice.Add(message);
  filter.Filter(FIFilterResult, &twice);
  EXPECT_TRUE(twice.Empty());
}

TEST(FilterTest, ClearRemovesRulesSharingADestinationBit) {
  TestFilter filter;
  filter.FilterNumber(100, FISuppressEqual, FIFilterNotify);
  filter.FilterNumber(101, FISuppressEqual, FIFilterResult);
  filter.FilterNumber(102, FISuppressEqual, kBoth);

  // A fresh five-message chain for each query, since Filter consumes what it removes.
  auto kept = [&filter](FIFilterDestination destination) {
    OwnedChain chain(kFive);
    filter.Filter(destination, &chain.chain);
    return Numbers(chain.chain);
  };
  EXPECT_EQ(kept(FIFilterNotify), (std::vector<int>{101, 103, 104}));
  EXPECT_EQ(kept(FIFilterResult), (std::vector<int>{100, 103, 104}));

  // A rule is removed whole: the both-destination rule for 102 also stops acting on result, so 102
  // returns there while 101's result-only rule remains.
  filter.Clear(FIFilterNotify);  // removes the rules for 1 and 3, keeps the one for 2
  EXPECT_EQ(kept(FIFilterNotify), kAll);
  EXPECT_EQ(kept(FIFilterResult), (std::vector<int>{100, 102, 103, 104}));

  // Destination 0 shares no bit with any rule, so nothing is removed.
  filter.Clear(static_cast<FIFilterDestination>(0));  // shares no bit: nothing goes
  EXPECT_EQ(kept(FIFilterResult), (std::vector<int>{100, 102, 103, 104}));

  filter.FilterNumber(103, FISuppressEqual, FIFilterNotify);
  // Clearing with both bits removes the remaining result rule for 101 and the new notify rule for
  // 103.
  filter.Clear(kBoth);
  EXPECT_EQ(kept(FIFilterNotify), kAll);
  EXPECT_EQ(kept(FIFilterResult), kAll);
}

TEST(FilterTest, CopiesAreIndependentOfTheirSource) {
  auto source = std::make_unique<TestFilter>();
  source->FilterSeverity(FI::FIMessageWarning, FISuppressAbove, kBoth);
  // The copy is taken while the source still holds its severity rule.
  TestFilter copy(*source);
  TestFilter assigned;
  assigned.FilterNumber(100, FISuppressEqual, kBoth);  // replaced by the assignment
  // Assignment replaces the number-100 rule with the source's rules rather than adding to them.
  assigned = *source;

  source->Clear(kBoth);  // cleared in the source, still in force in the copies
  OwnedChain fromSource(kFive);
  source->Filter(FIFilterResult, &fromSource.chain);
  EXPECT_EQ(Numbers(fromSource.chain), kAll);

  source.reset();  // the copies outlive their source
  // Both copies still apply "above warning" after the source is cleared and destroyed, keeping
  // fatal, error and warning.
  for (TestFilter* filter : {&copy, &assigned}) {
    OwnedChain chain(kFive);
    filter->Filter(FIFilterNotify, &chain.chain);
    EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{100, 101, 102}));
  }

  // Suppressing everything in one copy must not reach the assigned filter.
  copy.SuppressAll(kBoth);  // a rule added to one copy stays out of the other
  OwnedChain chain(kFive);
  assigned.Filter(FIFilterNotify, &chain.chain);
  EXPECT_EQ(Numbers(chain.chain), (std::vector<int>{100, 101, 102}));

  TestFilter& self = assigned;
  // Assigning a filter to itself through a reference must leave its rules in force.
  assigned = self;  // self-assignment keeps the rules
  OwnedChain again(kFive);
  assigned.Filter(FIFilterNotify, &again.chain);
  EXPECT_EQ(Numbers(again.chain), (std::vector<int>{100, 101, 102}));
}

}  // namespace
}  // namespace solver_test
