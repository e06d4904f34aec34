// PathWalk: every node a path program selects, in document order, without duplicates.
#include "iterator/PathWalk.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "iterator/FIIteratorBase.h"
#include "path/FIPathNode.h"

using fi::core::FIIteratorBase;

namespace fi::core {

namespace {

// Adds state to sorted states, keeping them sorted and unique.
void Insert(std::vector<int>& states, int state) {
  auto at = std::lower_bound(states.begin(), states.end(), state);
  if (at == states.end() || *at != state) states.insert(at, state);
}

}  // namespace

PathWalk::PathWalk(FIIteratorBase& walker, const PathProgram& program)
    : walker_(walker), program_(program) {}

namespace {
// The levels every walk has room for from its first descent, so that a walk a few levels
// deep does not regrow its stacks.
constexpr std::size_t kInitialLevels = 8;
}  // namespace

bool PathWalk::AnyMatch(FIIteratorBase& walker, const PathProgram& program) {
  PathWalk walk(walker, program);
  const bool found = walk.Next();
  walk.Abandon();
  return found;
}

bool PathWalk::Descends(int state) const {
  if (state >= static_cast<int>(program_.steps.size())) return false;
  return program_.steps[static_cast<std::size_t>(state)].kind != ProgramStep::Kind::Self;
}

bool PathWalk::TestsHold(const ProgramStep& step) {
  for (const auto& test : step.tests) {
    if (!AnyMatch(walker_, *test)) return false;
  }
  return true;
}

bool PathWalk::StepHolds(const ProgramStep& step) {
  return (!step.conditioned || walker_.TestConditionsOf(*step.node)) && TestsHold(step);
}

void PathWalk::Close(States& states) {
  final_ = false;
  const int end = static_cast<int>(program_.steps.size());
  // The common case of a last step's match: the whole program, nothing to close over.
  if (states.size() == 1 && states.front() == end) {
    final_ = true;
    return;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    const int state = states[i];
    if (state == end) {
      final_ = true;
      continue;
    }
    const ProgramStep& step = program_.steps[static_cast<std::size_t>(state)];
    if (step.kind != ProgramStep::Kind::Child && StepHolds(step)) Insert(states, state + 1);
  }
}

bool PathWalk::Begin() {
  // Up to where the walk starts, testing on the way what the parent steps left behind.
  for (std::size_t level = 0; level < program_.levelTests.size(); ++level) {
    for (const auto& test : program_.levelTests[level]) {
      if (!AnyMatch(walker_, *test)) return false;
    }
    if (level + 1 < program_.levelTests.size() && !walker_.MoveToParent()) return false;
  }
  baseDepth_ = walker_.frames_.size();
  States& states = reached_;
  states.assign(1, 0);
  Close(states);
  pending_.clear();
  for (int state : states) {
    if (Descends(state)) pending_.push_back(state);
  }
  return true;
}

bool PathWalk::SeenOnTheWayDown() const {
  const FI::Entry* node = walker_.current_.get();
  // Deep down the iterator counts its frame nodes already.
  if (walker_.countedNodes_) return walker_.frameNodes_.Count(node) > 0;
  for (std::size_t i = 0; i < walker_.frames_.size(); ++i) {
    if (walker_.frames_[i].node.get() == node) return true;
  }
  return false;
}

bool PathWalk::Descend(const States& states) {
  // Below "**" a model whose links lead back up would be walked for ever by an iterator that
  // allows cycles: never enter a node that is already on the way down.
  bool anyDepth = false;
  for (int state : states) {
    anyDepth = anyDepth ||
               program_.steps[static_cast<std::size_t>(state)].kind == ProgramStep::Kind::AnyDepth;
  }
  if (anyDepth && walker_.AllowsCycles() && SeenOnTheWayDown()) return false;
  // One named step alone lets the host find the first child of that name.
  const ProgramStep& only = program_.steps[static_cast<std::size_t>(states.front())];
  const bool byName = states.size() == 1 && only.kind == ProgramStep::Kind::Child && only.named;
  if (byName ? !walker_.MoveToChild(only.name) : !walker_.MoveToFirstChild()) return false;
  // One stack of positions for all levels: a descent adds no buffer of its own.
  if (levels_.empty()) {
    levels_.reserve(kInitialLevels);
    tried_.reserve(kInitialLevels);
  }
  if (used_ == levels_.size()) levels_.emplace_back();
  levels_[used_++] = Level{tried_.size(), states.size()};
  for (int state : states) {
    tried_.push_back(Tried{state, program_.steps[static_cast<std::size_t>(state)].count});
  }
  return true;
}

void PathWalk::Visit(States& reached) {
  reached.clear();
  final_ = false;
  const Level& level = levels_[used_ - 1];
  if (!walker_.current_) return;
  FIAttribute& scratch = scratch_;
  for (std::size_t i = level.first; i < level.first + level.size; ++i) {
    const int state = tried_[i].state;
    const ProgramStep& step = program_.steps[static_cast<std::size_t>(state)];
    if (step.kind == ProgramStep::Kind::AnyDepth) {
      reached.push_back(state);
      continue;
    }
    int& remaining = tried_[i].remaining;
    if (remaining == -2) continue;
    if (step.named && !walker_.MatchName(step.name, scratch)) continue;
    if (step.hasKey) {
      walker_.KeyText(walker_.frames_.size(), scratch);
      if (std::string_view(scratch.c_str(), static_cast<std::size_t>(scratch.stvallen())) !=
          step.key) {
        continue;
      }
    }
    if (step.conditioned && !walker_.TestConditionsOf(*step.node)) continue;
    if (remaining > 0) {
      --remaining;
      continue;
    }
    if (remaining == 0) remaining = -2;  // the counted match; none after it
    if (step.tests.empty() || TestsHold(step)) reached.push_back(state + 1);
  }
  // Most children reach nothing, or just the end of the program: no closure to compute.
  if (reached.empty()) return;
  if (reached.size() == 1 && reached.front() == static_cast<int>(program_.steps.size())) {
    final_ = true;
    return;
  }
  if (reached.size() > 1) {
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  }
  Close(reached);
}

bool PathWalk::Advance() {
  const Level& level = levels_[used_ - 1];
  // Every counted position has had its match and nothing else looks at these children.
  bool wanting = false;
  for (std::size_t i = level.first; i < level.first + level.size && !wanting; ++i) {
    wanting = tried_[i].remaining != -2;
  }
  if (wanting && walker_.MoveToNext()) return true;
  walker_.MoveToParent();
  tried_.resize(level.first);
  --used_;
  return false;
}

bool PathWalk::Next() {
  if (done_) return false;
  States& reached = reached_;
  if (!started_) {
    started_ = true;
    if (!Begin()) {
      done_ = true;
      return false;
    }
    if (final_) return true;
  }
  for (;;) {
    if (!pending_.empty()) {
      const bool entered = Descend(pending_);
      pending_.clear();
      if (entered) {
        Visit(reached);
        for (int state : reached) {
          if (Descends(state)) pending_.push_back(state);
        }
        if (final_) return true;
        continue;
      }
    }
    if (used_ == 0) {
      done_ = true;
      return false;
    }
    if (!Advance()) continue;
    Visit(reached);
    for (int state : reached) {
      if (Descends(state)) pending_.push_back(state);
    }
    if (final_) return true;
  }
}

void PathWalk::Abandon() {
  if (started_ && !done_) walker_.UnwindTo(baseDepth_);
  used_ = 0;
  tried_.clear();
  pending_.clear();
  done_ = true;
}

}  // namespace fi::core
