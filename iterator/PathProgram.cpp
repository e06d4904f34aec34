// PathProgram: a parsed path as the all-matches walk runs it.
#include "iterator/PathProgram.h"

#include <algorithm>
#include <utility>

#include "FIIterator.h"
#include "path/FIPathNode.h"
#include "path/PathGrammar.h"

using fi::core::FIPathNode;

namespace fi::core {

namespace {

// Builds one step from a path node, reading a name, count or key written with % from context. A
// step with an empty name, count -1 and no key stays on the node (Self). "*" is a non-empty name,
// so it makes a Child step with named false, which matches any child.
ProgramStep MakeStep(const FIPathNode& node, FIIterator* context) {
  ProgramStep step;
  step.node = &node;
  step.conditioned = !node.GetConditions().empty();
  if (node.IsAnyDepth()) {
    step.kind = ProgramStep::Kind::AnyDepth;
    return step;
  }
  FIAttribute name;
  node.GetStepName(context, name);
  step.name.assign(name.c_str(), static_cast<std::size_t>(name.stvallen()));
  step.named = !step.name.empty() && step.name != "*";
  step.count = node.GetCount(context);
  const FIAttribute& key = node.GetKeyAttribute();
  if (!key.IsNull()) {
    FIAttribute text;
    if (!node.IsKeyVariable()) {
      text = key;
    } else if (context) {
      context->GetVariable(key, text);
    }
    // hasKey follows the text actually read, so a variable key read without a context leaves text
    // null and the step unkeyed.
    step.hasKey = !text.IsNull();
    step.key = text.c_str();
  }
  const bool child = !step.name.empty() || step.count != -1 || step.hasKey;
  step.kind = child ? ProgramStep::Kind::Child : ProgramStep::Kind::Self;
  return step;
}

// Deepest nesting among the steps; 0 when there are none or none has tests.
int NestingOf(const std::vector<ProgramStep>& steps) {
  int nesting = 0;
  for (const ProgramStep& step : steps) nesting = std::max(nesting, step.nesting);
  return nesting;
}

}  // namespace

bool NeedsWalk(const FIPathNode* first) {
  for (const FIPathNode* node = first; node; node = node->GetNextNode()) {
    if (node->IsAnyDepth() || node->IsParentStep()) return true;
  }
  return false;
}

std::unique_ptr<PathProgram> CompileProgram(const FIPathNode* first, FIIterator* context,
                                            std::string& problem, bool wholeChain) {
  // levelTests starts with one entry for level 0 (the starting node), so levelTests[lift] exists
  // before any lift.
  auto program = std::make_unique<PathProgram>();
  program->levelTests.emplace_back();
  std::vector<ProgramStep>& steps = program->steps;
  std::size_t length = 0;
  // With wholeChain false only first is compiled, so length is 1.
  for (const FIPathNode* node = first; node; node = wholeChain ? node->GetNextNode() : nullptr) {
    ++length;
  }
  steps.reserve(length);
  for (const FIPathNode* node = first; node; node = wholeChain ? node->GetNextNode() : nullptr) {
    if (!node->IsParentStep()) {
      steps.push_back(MakeStep(*node, context));
      continue;
    }
    // "^" takes back the last step that went down, with the steps that stayed after it: they
    // become a test, at the node before that step, that the way down exists.
    std::vector<ProgramStep> group;
    bool tookDescent = false;
    // Pops back to and including the nearest Child step, taking the Self steps after it along. For
    // "a.b.^" the group is [b], and it becomes a test on step a: a child b must exist.
    while (!steps.empty()) {
      ProgramStep step = std::move(steps.back());
      steps.pop_back();
      const ProgramStep::Kind kind = step.kind;
      if (kind == ProgramStep::Kind::AnyDepth) {
        problem = "Parse error, ^ cannot follow ** in: ";
        return nullptr;
      }
      group.push_back(std::move(step));
      if (kind == ProgramStep::Kind::Child) {
        tookDescent = true;
        break;
      }
    }
    if (!group.empty()) {
      // Popping gathered the steps last first; reversing restores path order for the test.
      std::reverse(group.begin(), group.end());
      auto test = std::make_unique<PathProgram>();
      test->levelTests.emplace_back();
      test->nesting = NestingOf(group) + 1;
      test->steps = std::move(group);
      // A test sits one level deeper than the deepest test inside it.
      if (test->nesting > kMaxConditionDepth) {
        problem = "Parse error, parent steps nested too deep in: ";
        return nullptr;
      }
      // For "b.^" no step is left to own the test, so it goes to levelTests[lift] and runs where
      // the walk begins.
      if (tookDescent && !steps.empty()) {
        ProgramStep& owner = steps.back();
        owner.nesting = std::max(owner.nesting, test->nesting);
        owner.tests.push_back(std::move(test));
      } else {
        program->nesting = std::max(program->nesting, test->nesting);
        program->levelTests[static_cast<std::size_t>(program->lift)].push_back(std::move(test));
      }
    }
    // For "^.^" there is nothing to take back either time, so lift becomes 2 and levelTests holds
    // 3 entries.
    if (!tookDescent) {
      // Nothing left to take back: the walk starts one level further up.
      ++program->lift;
      program->levelTests.emplace_back();
    }
    // The parent step's own conditions are tested on the parent.
    if (!node->GetConditions().empty()) {
      // A default step is Self with conditioned true, so Close tests this node's conditions on the
      // parent.
      ProgramStep self;
      self.node = node;
      steps.push_back(std::move(self));
    }
  }
  // Covers tests that were attached to steps rather than to levels.
  program->nesting = std::max(program->nesting, NestingOf(steps));
  return program;
}

}  // namespace fi::core
