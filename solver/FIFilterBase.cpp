// The message filter: rule tables and the removal of suppressed messages from chains.
#include "FISolver.h"

#include <new>

#include "foundation/EntryPoint.h"

namespace {

// Destinations are bit masks: a rule applies to a destination when the two share at least one bit.
bool SharesBit(std::int32_t a, std::int32_t b) { return (a & b) != 0; }

// Equal/not-equal comparison of system and number rules; FISuppressAbove never applies to them.
bool SuppressesByValue(std::int32_t action, std::int32_t ruleValue, std::int32_t messageValue) {
  switch (action) {
    case FISuppressEqual: return messageValue == ruleValue;
    case FISuppressNotEqual: return messageValue != ruleValue;
    default: return false;
  }
}

// Only severity rules honour FISuppressAbove, where a larger message severity than the rule's is
// suppressed; any other action falls through to the equal and not-equal comparison.
bool SuppressesSeverity(std::int32_t action, std::int32_t ruleValue, std::int32_t messageValue) {
  if (action == FISuppressAbove) return messageValue > ruleValue;
  return SuppressesByValue(action, ruleValue, messageValue);
}

}  // namespace

FIFilterBase::FIFilterBase() = default;
FIFilterBase::~FIFilterBase() = default;

FIFilterBase::FIFilterBase(const FIFilterBase& other) : FIMessageFilter(other), rules(other.rules) {}

FIFilterBase& FIFilterBase::operator=(const FIFilterBase& other) {
  if (this != &other) rules = other.rules;
  return *this;
}

void FIFilterBase::AddRule(FIFilterRuleKind kind, std::int32_t severity, std::int32_t system,
                           std::int32_t number, std::int32_t action,
                           FIFilterDestination destination) {
  // Without memory the rule is simply not added.
  fi::core::OrNothing(
      [&] { rules.push_back(FIFilterRule{severity, system, number, kind, action, destination}); });
}

// A rule is dropped whole when any of its bits is cleared. For example, a rule for destinations 3
// is removed by Clear(1), so it stops applying to destination 2 as well.
void FIFilterBase::Clear(FIFilterDestination destination) {
  std::vector<FIFilterRule> kept;
  kept.reserve(rules.size());
  for (const FIFilterRule& rule : rules) {
    if (!SharesBit(rule.destination, destination)) kept.push_back(rule);
  }
  // The swap builds the new table beside the old one, so rules is never left half filtered.
  rules.swap(kept);
}

void FIFilterBase::SuppressAll(FIFilterDestination destination) {
  AddRule(FIRuleSuppressAll, -2, -1, -1, 0, destination);
}

void FIFilterBase::FilterSeverity(FI::FIMessageSeverity severity, FIFilterAction action,
                                  FIFilterDestination destination) {
  AddRule(FIRuleSeverity, severity, -1, -1, action, destination);
}

void FIFilterBase::FilterSystem(int system, FIFilterAction action,
                                FIFilterDestination destination) {
  AddRule(FIRuleSystem, -2, system, -1, action, destination);
}

void FIFilterBase::FilterNumber(int number, FIFilterAction action,
                                FIFilterDestination destination) {
  AddRule(FIRuleNumber, -2, -1, number, action, destination);
}

// Returns true to keep the message. A null message is always kept. The first applicable rule that
// suppresses the message decides the result, so the order of the rules never changes it.
bool FIFilterBase::FilterCheck(FIFilterDestination destination, FI::FIMessageInfo* message) {
  if (message == nullptr) return true;
  for (const FIFilterRule& rule : rules) {
    if (!SharesBit(rule.destination, destination)) continue;
    bool suppressed = false;
    switch (rule.kind) {
      case FIRuleSuppressAll: suppressed = true; break;
      case FIRuleSeverity:
        suppressed = SuppressesSeverity(rule.action, rule.severity, message->severity);
        break;
      case FIRuleSystem:
        suppressed = SuppressesByValue(rule.action, rule.system, message->system);
        break;
      case FIRuleNumber:
        suppressed = SuppressesByValue(rule.action, rule.number, message->number);
        break;
      default: break;
    }
    if (suppressed) return false;
  }
  return true;
}

FI::FIMessageChain* FIFilterBase::Filter(FIFilterDestination destination,
                                         FI::FIMessageChain* chain) {
  // With no rules every message would be kept, so the chain is returned without being walked.
  if (chain == nullptr || rules.empty()) return chain;
  std::size_t i = 0;
  while (i < chain->Count()) {
    FI::FIMessageInfo* message = (*chain)[i];
    if (FilterCheck(destination, message)) {
      ++i;
      continue;
    }
    // The next message moves up into position i, so the walk stays there. A message listed
    // twice fails both times: every copy of the pointer goes before it is destroyed once.
    chain->RemoveAt(i);
    // The walk goes downward from the end to i, so each removal shifts only entries already
    // visited. For example, with 5 entries left and i = 1, j takes the values 4, 3, 2 and 1.
    for (std::size_t j = chain->Count(); j-- > i;) {
      if ((*chain)[j] == message) chain->RemoveAt(j);
    }
    // The message is destroyed only after the chain holds no pointer to it.
    FI::DestroyMessage(message);
  }
  return chain;
}
