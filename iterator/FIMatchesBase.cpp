// FIMatches: the all-matches walk of a path from an iterator's position, handed out one node at
// a time, and the checks made before it starts.
#include "FIMatches.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/EntryPoint.h"
#include "iterator/FIIteratorBase.h"
#include "iterator/PathProgram.h"
#include "iterator/PathWalk.h"
#include "path/FIPathNode.h"
#include "path/PathGrammar.h"

using fi::core::FIIteratorBase;
using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace {

// Whether a variable's value is a count: a whole number from 0 up.
bool IsCount(const FIAttribute& value) {
  if (value.GetType() == FIAttribute::FT_INT) return value.ival() >= 0;
  const char* text = value.c_str();
  if (!*text || value.GetType() == FIAttribute::FT_REAL) return false;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// The first variable the path names that the start does not define (or, for a count, defines
// as no count), as the start of an error message; empty when every one is set.
std::string CheckVariables(const FIPathNode& root, FIIterator& start) {
  std::vector<const FIPathNode*> pending;  // conditions' paths still to check (most have none)
  FIAttribute value;
  auto unset = [&](const std::string& name) {
    return "Parse error, variable %" + name + " is not set in: ";
  };
  for (const FIPathNode* chain = &root; chain;) {
    for (const FIPathNode* node = chain; node; node = node->GetNextNode()) {
      if (node->IsNameVariable() && !start.GetVariable(node->GetName().c_str(), value)) {
        return unset(node->GetName());
      }
      const FIAttribute& count = node->GetCountAttribute();
      if (count.GetType() == FIAttribute::FT_STRING) {
        if (!start.GetVariable(count, value)) return unset(count.c_str());
        if (!IsCount(value)) {
          return "Parse error, count variable %" + std::string(count.c_str()) +
                 " is not a whole number in: ";
        }
      }
      if (node->IsKeyVariable() && !start.GetVariable(node->GetKeyAttribute(), value)) {
        return unset(node->GetKeyAttribute().c_str());
      }
      for (const FIPathConditionEntry& entry : node->GetConditions()) {
        const FIPathCondition& condition = *entry.condition;
        const FIAttribute* expected = condition.GetValue();
        if (expected && !condition.IsLiteralValue() && expected->c_str()[0] == '%' &&
            !start.GetVariable(expected->c_str() + 1, value)) {
          return unset(expected->c_str() + 1);
        }
        pending.push_back(condition.GetPath());
      }
    }
    chain = nullptr;
    while (!chain && !pending.empty()) {
      chain = pending.back();
      pending.pop_back();
    }
  }
  return std::string();
}

class FIMatchesBase final : public FIMatches {
 public:
  // Out of memory copying the start it throws std::bad_alloc.
  FIMatchesBase(std::unique_ptr<FIPathNode> root,
                std::unique_ptr<fi::core::PathProgram> program, FIIteratorBase& start)
      : root_(std::move(root)), program_(std::move(program)),
        walker_(FI::EntryPtr(), start.AllowsCycles()), walk_(walker_, *program_),
        current_(FI::EntryPtr(), start.AllowsCycles()) {
    walker_.CopyPositionOf(start);
    const FIPathNode* last = root_.get();
    while (last->GetNextNode()) last = last->GetNextNode();
    argument_ = last->GetArgument();
  }

  bool Next() override {
    // The copy gives its cursors back first, so that the walker moves them without copying;
    // it keeps its levels' nodes for the next copy to reuse those the walker still stands on.
    current_.ReleaseCursors();
    positioned_ = false;
    onMatch_ = fi::core::OrFailure(false, [this] { return walk_.Next(); });  // or the walk ends
    if (!onMatch_) current_.DropPosition();  // nothing is held once the walk has ended
    return onMatch_;
  }

  FIIterator* Current() override {
    if (!onMatch_) return nullptr;
    if (positioned_) return &current_;
    // A copy of the walker, made when asked for (the caller must not move the walker itself);
    // the one iterator is kept and set again for every match.
    if (!fi::core::OrFailure(false, [this] {
          current_.CopyPositionOf(walker_);
          return true;
        })) {
      return nullptr;
    }
    positioned_ = true;
    return &current_;
  }

  const FIAttribute& Argument() const override { return argument_; }

 private:
  std::unique_ptr<FIPathNode> root_;
  std::unique_ptr<fi::core::PathProgram> program_;
  // Both iterators live here, not apart: a walk costs no allocation of its own for them.
  FIIteratorBase walker_;
  fi::core::PathWalk walk_;
  FIIteratorBase current_;  // handed out; destroyed before the walker
  bool positioned_ = false;  // current_ stands on the walker's match
  bool onMatch_ = false;
  FIAttribute argument_;
};

FIMatches* Create(FIIterator* start, const std::string& path, FIAttribute& error) {
  auto fail = [&](const std::string& message) -> FIMatches* {
    error = message;
    error.Append(FIAttribute(path));
    return nullptr;
  };
  if (!start || start->GetTypeInfo() != typeid(FIIteratorBase)) {
    return fail("Parse error, no iterator to start from in: ");
  }
  FIParser parser;
  parser = path;
  auto root = std::make_unique<FIPathNode>();
  FIAttribute parseError;
  if (!fi::core::ParseWholePath(parser, *root, parseError)) {
    error = parseError;
    return nullptr;
  }
  if (std::string problem = CheckVariables(*root, *start); !problem.empty()) return fail(problem);
  std::string problem;
  auto program = fi::core::CompileProgram(root.get(), start, problem);
  if (!program) return fail(problem);
  // A condition's path that cannot be walked would only ever fail: refuse it as well.
  std::vector<const FIPathNode*> chains;  // conditions' paths still to look at
  for (const FIPathNode* chain = root.get(); chain;) {
    for (const FIPathNode* node = chain; node; node = node->GetNextNode()) {
      for (const FIPathConditionEntry& entry : node->GetConditions()) {
        const FIPathNode* subPath = entry.condition->GetPath();
        if (fi::core::NeedsWalk(subPath) && !fi::core::CompileProgram(subPath, start, problem)) {
          return fail(problem);
        }
        chains.push_back(subPath);
      }
    }
    chain = nullptr;
    while (!chain && !chains.empty()) {
      chain = chains.back();
      chains.pop_back();
    }
  }
  return new FIMatchesBase(std::move(root), std::move(program),
                           *static_cast<FIIteratorBase*>(start));
}

}  // namespace

FIMatches::~FIMatches() = default;

FIMatches* CreateFIMatches(FIIterator* start, const std::string& path, FIAttribute& error) {
  return fi::core::OrHandled([&] { return Create(start, path, error); },
                               [&]() -> FIMatches* {
                                 // Without memory even for the message the error is null.
                                 error.Clear();
                                 fi::core::OrNothing([&] {
                                   FIAttribute message("Parse error, out of memory in: ");
                                   message.Append(FIAttribute(path));
                                   error = std::move(message);
                                 });
                                 return nullptr;
                               });
}

void DeleteFIMatches(FIMatches* matches) { delete matches; }
