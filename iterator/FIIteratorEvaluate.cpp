// FIIteratorBase: path evaluation (MoveTo, Evaluate, MatchStep, conditions) and alias lookup.
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "FIHolders.h"
#include "foundation/EntryPoint.h"
#include "foundation/ScopeExit.h"
#include "iterator/AttributeNames.h"
#include "iterator/FIIteratorBase.h"
#include "iterator/PathProgram.h"
#include "iterator/PathWalk.h"
#include "iterator/ValueOrder.h"
#include "path/FIPathNode.h"

using fi::core::FIIteratorBase;
using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace {

std::string_view TextOf(const FIAttribute& value) {
  return std::string_view(value.c_str(), static_cast<std::size_t>(value.stvallen()));
}

// Equality of two names, compared in place: node names are short, and a library call per
// sibling costs more than the comparison itself.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether a step's name picks children by name ("" and "*" take any), compared without a
// library call: conditions ask once per candidate.
bool PicksByName(const std::string& name) {
  return !name.empty() && !(name.size() == 1 && name[0] == '*');
}

// A step's name as evaluation sees it: the name as written, or the value of the variable that a
// step written with % names. A written name is read in place, without a copy.
class StepName {
 public:
  StepName(const FIPathNode& step, FIIterator* context) {
    if (!step.IsNameVariable()) {
      text_ = step.GetName();
      written_ = &step.GetName();
      return;
    }
    FIAttribute value;
    step.GetStepName(context, value);
    resolved_.assign(value.c_str(), static_cast<std::size_t>(value.stvallen()));
    text_ = resolved_;
    written_ = &resolved_;
  }
  StepName(const StepName&) = delete;
  StepName& operator=(const StepName&) = delete;

  std::string_view text() const { return text_; }
  const std::string& str() const { return *written_; }

 private:
  std::string resolved_;
  std::string_view text_;
  const std::string* written_ = nullptr;
};

}  // namespace

namespace {

// Whether a step written as this word is a plain name: "**" and "^" are steps of their own.
bool IsPlainName(std::string_view word) { return word != "**" && word != "^"; }

// Whether text is a path of plain names: non-empty words joined by single full stops, with no
// operator character, no double quote, no NUL and no step "**" or "^". Such a path parses into
// a chain of steps that carry only their names, so it can be walked without building the tree.
bool IsPlainPath(const std::string& text) {
  static constexpr std::string_view kSpecial("%#'&!|()[]=\"\0", 13);
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  char previous = 0;
  std::size_t wordStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (previous == '.') return false;
      if (!IsPlainName(std::string_view(text).substr(wordStart, i - wordStart))) return false;
      wordStart = i + 1;
    }
    if (kSpecial.find(c) != std::string_view::npos) return false;
    previous = c;
  }
  return IsPlainName(std::string_view(text).substr(wordStart));
}

}  // namespace

bool FIIteratorBase::MoveTo(const std::string& path) {
  // A path that cannot be parsed or walked for want of memory fails the move.
  return fi::core::OrFailure(false, [&] {
    if (IsPlainPath(path)) return MoveAlongNames(path);
    FIParser parser;
    FIPathNode root;
    FIAttribute error;
    parser = path;
    if (!fi::core::ParseStep(parser, root, error)) return false;
    FIAttribute argument;
    return EvaluateChain(&root, argument);
  });
}

bool FIIteratorBase::MoveAlongNames(const std::string& path) {
  // Step by step as Evaluate walks the chain the parser would make of the same text; a move
  // that fails or is cut short goes back to where it started.
  const std::size_t start = frames_.size();
  fi::core::ScopeExit unwind([this, start] { UnwindTo(start); });
  std::string name;
  for (std::size_t from = 0;;) {
    std::size_t end = path.find('.', from);
    if (end == std::string::npos) end = path.size();
    name.assign(path, from, end - from);
    if (!MatchChild(name, -1, nullptr)) return false;
    if (end == path.size()) break;
    from = end + 1;
  }
  unwind.Dismiss();
  return true;
}

bool FIIteratorBase::MoveTo(FIPath* path, FIAttribute& argument) {
  return Evaluate(path, argument);
}

bool FIIteratorBase::MoveTo(FIPath* path) {
  FIAttribute argument;
  return Evaluate(path, argument);
}

bool FIIteratorBase::Evaluate(FIPath* path, FIAttribute& argument) {
  // A tree that this library's parser did not make selects nothing; out of memory neither
  // does the path.
  return fi::core::OrFailure(false,
                               [&] { return EvaluateChain(FIPathNode::From(path), argument); });
}

bool FIIteratorBase::EvaluateChain(const FIPathNode* first, FIAttribute& argument) {
  if (!first) return false;
  if (fi::core::NeedsWalk(first)) return EvaluateByWalk(*first, argument, true);
  // Step by step without recursion: a step that fails leaves the depth as it found it, and
  // every step before it gives back its own descent, so a failure returns to the start.
  const std::size_t start = frames_.size();
  fi::core::ScopeExit unwind([this, start] { UnwindTo(start); });
  for (const FIPathNode* step = first;; step = step->GetNextNode()) {
    if (!MatchStepOf(*step)) return false;
    if (!step->GetNextNode()) {
      argument = step->GetArgument();
      unwind.Dismiss();
      return true;
    }
  }
}

bool FIIteratorBase::MatchName(std::string_view expected, FIAttribute& scratch) {
  if (!current_) return expected.empty();
  scratch.Clear();
  current_->GetName(scratch);
  // The whole name, however long: a name is found only by itself.
  return SameName(TextOf(scratch), expected);
}

bool FIIteratorBase::EvaluateByWalk(const FIPathNode& first, FIAttribute& argument,
                                    bool wholeChain) {
  std::string problem;
  auto program = fi::core::CompileProgram(&first, this, problem, wholeChain);
  if (!program) return false;
  const FIPathNode* last = &first;
  while (wholeChain && last->GetNextNode()) last = last->GetNextNode();
  if (program->lift == 0) {
    // The walk goes down from here and comes back when it finds nothing, or when it is cut
    // short for want of memory.
    const std::size_t start = frames_.size();
    fi::core::ScopeExit unwind([this, start] { UnwindTo(start); });
    fi::core::PathWalk walk(*this, *program);
    if (!walk.Next()) return false;
    argument = last->GetArgument();
    unwind.Dismiss();
    return true;
  }
  // A walk that starts further up runs on a copy, whose position this iterator then takes.
  FIIterator* copy = Clone();
  if (!copy) throw std::bad_alloc();
  const FI::IteratorPtr owner(copy);
  auto& walker = static_cast<FIIteratorBase&>(*copy);
  fi::core::PathWalk walk(walker, *program);
  if (!walk.Next()) return false;
  TakePosition(walker);
  argument = last->GetArgument();
  return true;
}

void FIIteratorBase::TakePosition(FIIteratorBase& other) noexcept {
  // Both are copies of one iterator, so the frames they share above the walk are the same.
  std::swap(current_, other.current_);
  std::swap(frames_, other.frames_);
  std::swap(variables_, other.variables_);
  frameNodes_.Swap(other.frameNodes_);
  std::swap(countedNodes_, other.countedNodes_);
  std::swap(untrackedCursors_, other.untrackedCursors_);
}

bool FIIteratorBase::MatchStep(FIPath* path) {
  const FIPathNode* step = FIPathNode::From(path);
  return step != nullptr && fi::core::OrFailure(false, [&] { return MatchStepOf(*step); });
}

bool FIIteratorBase::MatchStepOf(const FIPathNode& step) {
  if (step.IsAnyDepth() || step.IsParentStep()) {
    FIAttribute argument;
    return EvaluateByWalk(step, argument, false);
  }
  const StepName name(step, this);
  int count = step.GetCount(this);
  const FIAttribute& key = step.GetKeyAttribute();
  if (!key.IsNull()) return MatchKeyedChild(name.str(), count, step);
  if (name.text().empty() && count == -1) return TestConditionsOf(step);
  return MatchChild(name.str(), count, &step);
}

bool FIIteratorBase::MatchKeyedChild(const std::string& name, int count, const FIPathNode& step) {
  FIAttribute wanted;
  if (!step.IsKeyVariable()) {
    wanted = step.GetKeyAttribute();
  } else if (!LookupVariable(step.GetKeyAttribute(), wanted)) {
    // An unset key variable gives no key, as an unset count variable gives no count.
    if (name.empty() && count == -1) return TestConditionsOf(step);
    return MatchChild(name, count, &step);
  }
  const std::string_view key(wanted.c_str(), static_cast<std::size_t>(wanted.stvallen()));
  const bool named = PicksByName(name);
  if (named ? !MoveToChild(name) : !MoveToFirstChild()) return false;
  FIAttribute scratch;
  for (;;) {
    if (!named || MatchName(name, scratch)) {
      KeyText(frames_.size(), scratch);
      if (TextOf(scratch) == key && TestConditionsOf(step) && (count < 0 || --count < 0)) {
        return true;
      }
    }
    if (!MoveToNext()) {
      MoveToParent();
      return false;
    }
  }
}

bool FIIteratorBase::MatchChild(const std::string& name, int count, const FIPathNode* step) {
  const bool named = PicksByName(name);
  // The count-th child of a name, with no condition to test: the host's name index goes there
  // directly where it offers namesake cursors, instead of stepping over count siblings.
  if (named && count > 0 && (step == nullptr || step->GetConditions().empty())) {
    bool answered = false;
    const bool moved = MoveToNamesake(name, count, answered);
    if (answered) return moved;
  }
  if (named ? !MoveToChild(name) : !MoveToFirstChild()) return false;
  FIAttribute childName;
  for (;;) {
    if (!named || MatchName(name, childName)) {
      if ((!step || TestConditionsOf(*step)) && (count < 0 || --count < 0)) return true;
    }
    if (!MoveToNext()) {
      MoveToParent();
      return false;
    }
  }
}

bool FIIteratorBase::MatchNextStep(FIPath* path) {
  const FIPathNode* found = FIPathNode::From(path);
  if (!found) return false;
  const FIPathNode& step = *found;
  const StepName name(step, this);
  if (name.text().empty() || step.GetCount(this) != -1) return false;
  const bool anyName = name.text().front() == '*';
  FIAttribute childName;
  for (;;) {
    if (!MoveToNext()) return false;
    if (!anyName && !MatchName(name.text(), childName)) continue;
    if (TestConditionsOf(step)) return true;
  }
}

bool FIIteratorBase::TestConditions(FIPath* path) {
  if (!path) return true;
  const FIPathNode* step = FIPathNode::From(path);
  return step != nullptr && TestConditionsOf(*step);
}

bool FIIteratorBase::TestConditionsOf(const FIPathNode& step) {
  const auto& conditions = step.GetConditions();
  if (conditions.empty()) return true;
  auto test = [this](const FIPathConditionEntry& entry) {
    const bool holds = TestCondition(entry.condition.get());
    return (entry.flags & FIConditionNot) ? !holds : holds;
  };
  // AND binds tighter than OR: a true result ends the test at the next OR, a false one skips
  // the ANDs that follow it.
  bool result = test(conditions.front());
  for (std::size_t i = 1; i < conditions.size(); ++i) {
    const FIPathConditionEntry& entry = conditions[i];
    if (entry.flags & FIConditionOr) {
      if (result) return true;
    } else if (entry.flags & FIConditionAnd) {
      if (!result) continue;
    }
    result = test(entry);
  }
  return result;
}

namespace {

// A sub-path of one empty step without conditions or count: it stays on the node being tested
// and only names (by its argument) the attribute to read there.
bool StaysOnTheNode(const FIPathNode* step, FIIterator* context) {
  return step && !step->GetNextNode() && !step->IsNameVariable() && step->GetName().empty() &&
         step->GetConditions().empty() && step->GetKeyAttribute().IsNull() &&
         step->GetCount(context) == -1;
}

}  // namespace

bool FIIteratorBase::TestByWalk(FIPathCondition& condition, bool firstOnly) {
  const FIPathNode* subPath = condition.GetPath();
  std::string problem;
  auto program = fi::core::CompileProgram(subPath, this, problem);
  if (!program) return false;
  const FIPathNode* last = subPath;
  while (last->GetNextNode()) last = last->GetNextNode();
  const FIAttribute& argument = last->GetArgument();
  const FIAttribute* expected = condition.GetValue();
  FIIterator* copy = nullptr;
  if (program->lift > 0) {
    copy = Clone();
    if (!copy) throw std::bad_alloc();
  }
  const FI::IteratorPtr owner(copy);
  FIIteratorBase& walker = copy ? static_cast<FIIteratorBase&>(*copy) : *this;
  fi::core::PathWalk walk(walker, *program);
  const fi::core::ScopeExit abandon([&walk] { walk.Abandon(); });
  while (walk.Next()) {
    if (argument.IsNull() && !expected) return true;  // existence test
    FIAttribute value;
    walker.ReadConditionAttribute(argument.IsNull() ? fi::core::ValueName() : argument, value);
    if (CompareConditionValue(value, condition)) return true;
    if (firstOnly) return false;
  }
  return false;
}

bool FIIteratorBase::TestCondition(FIPathCondition* condition) {
  if (!condition) return false;
  if (condition->IsExistential()) return TestByWalk(*condition, false);
  if (fi::core::NeedsWalk(condition->GetPath())) {
    return TestByWalk(*condition, true);
  }
  const FIPathNode* subPath = condition->GetPath();
  if (StaysOnTheNode(subPath, this)) return TestAttribute(subPath->GetArgument(), *condition);
  // The sub-path is walked from here and the walk is unwound afterwards, whatever happens:
  // walks only descend below the current level, so popping back to this depth restores the
  // node, the cursors and the variables exactly as a throw-away copy would have left them.
  const std::size_t start = frames_.size();
  const fi::core::ScopeExit unwind([this, start] { UnwindTo(start); });

  FIAttribute argument;
  if (!EvaluateChain(condition->GetPath(), argument)) return false;
  const FIAttribute* expected = condition->GetValue();
  if (argument.IsNull() && !expected) return true;  // existence test
  const FIAttribute& attributeName = argument.IsNull() ? fi::core::ValueName() : argument;

  FIAttribute value;
  ReadConditionAttribute(attributeName, value);
  UnwindTo(start);
  return CompareConditionValue(value, *condition);
}

bool FIIteratorBase::TestAttribute(const FIAttribute& argument, FIPathCondition& condition) {
  const FIAttribute* expected = condition.GetValue();
  if (argument.IsNull() && !expected) return true;  // existence test
  FIAttribute value;
  ReadConditionAttribute(argument.IsNull() ? fi::core::ValueName() : argument, value);
  return CompareConditionValue(value, condition);
}

void FIIteratorBase::ReadConditionAttribute(const FIAttribute& name, FIAttribute& value) {
  // A throw-away copy would bind its own display, whose tables start empty: so does this.
  FIDisplayTables scratchDisplay;
  ReadAttribute(name, value, &scratchDisplay);
}

bool FIIteratorBase::CompareConditionValue(const FIAttribute& value,
                                           const FIPathCondition& condition) const {
  if (value.IsNull()) return false;
  const FIAttribute* expected = condition.GetValue();
  if (!expected) return true;
  const char* text = expected->c_str();
  if (text[0] == '%' && !condition.IsLiteralValue()) {
    FIAttribute variable;
    if (!LookupVariable(FIAttribute(text + 1), variable)) return false;
    return fi::core::Compares(condition.GetComparison(), value, variable);
  }
  return fi::core::Compares(condition.GetComparison(), value, *expected);
}

FIIterator* FIIteratorBase::ResolveAlias(const char* text, const char** rest) {
  return fi::core::OrFailure(nullptr, [&] { return ResolveAliasOrThrow(text, rest); });
}

FIIterator* FIIteratorBase::ResolveAliasOrThrow(const char* text, const char** rest) {
  const char* ignored = nullptr;
  if (!rest) rest = &ignored;
  *rest = text;
  if (!current_ || !text) return nullptr;
  FI::ObjectPtr<FI::EntryTable> table;
  current_->GetTable(table.Receive());
  if (!table) return nullptr;
  FIAttribute path;
  table->Resolve(text, path, rest);
  if (path.IsNull()) return nullptr;
  const std::string target(path.c_str(), static_cast<std::size_t>(path.stvallen()));
  FIIterator* copy = Clone();
  if (!copy) throw std::bad_alloc();  // a copy is refused only for want of memory
  // As MoveTo(target), whatever it reports, but a walk cut short by memory is no answer.
  FI::IteratorPtr owner(copy);
  FIParser parser;
  parser = target;
  FIPathNode root;
  FIAttribute error;
  FIAttribute argument;
  if (fi::core::ParseStep(parser, root, error)) {
    static_cast<FIIteratorBase*>(copy)->EvaluateChain(&root, argument);
  }
  return owner.release();
}
