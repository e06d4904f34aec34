// FIPathNode: one step of a parsed path; its teardown and its debug dump, both free of recursion.
#include "path/FIPathNode.h"

#include <algorithm>
#include <string>
#include <utility>

#include "xel/XelDebug.h"

using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace {

// Dump lines are indented by at most this many blanks, however deep the tree.
constexpr int kMaxDumpIndent = 49;

// One piece of pending dump work: a whole step (with what follows it), or one line.
struct DumpTask {
  const FIPathNode* node;  // a step to dump, or null for a line
  const char* text;        // the line's fixed text after the indentation
  const char* value;       // when not null, follows text and ends the line with a line feed
  int indent;
};

// The indentation of a step n blanks further in, kept within what a line can draw so that no
// depth of tree can overflow it.
int Deeper(int indent, int n) { return std::min(indent + n, kMaxDumpIndent); }

// The line that stands for a condition's comparison operator.
const char* ComparisonLine(FIComparison comparison) {
  switch (comparison) {
    case FIComparison::Equal:
      return "  =\n";
    case FIComparison::NotEqual:
      return "  !=\n";
    case FIComparison::Less:
      return "  <\n";
    case FIComparison::LessEqual:
      return "  <=\n";
    case FIComparison::Greater:
      return "  >\n";
    case FIComparison::GreaterEqual:
      return "  >=\n";
  }
  return "  =\n";
}

void WriteLine(std::string& line, int indent, const char* text, const char* value = nullptr) {
  line.assign(static_cast<std::size_t>(indent), ' ');
  line += text;
  if (value) {
    line += value;
    line += '\n';
  }
  FI::OutputDebugText(line.c_str());
}

}  // namespace

FIPathNode::FIPathNode() noexcept = default;

FIPathNode::~FIPathNode() {
  // Take the rest of the tree apart one node at a time, without recursion and without allocating
  // (a tree may be dropped when memory has run out): the steps still to be destroyed wait in one
  // chain linked through next_, and each leaves it emptied of its next step and its sub-paths.
  std::unique_ptr<FIPathNode> pending = std::move(next_);
  SpliceSubPaths(pending);
  while (pending) {
    std::unique_ptr<FIPathNode> node = std::move(pending);
    pending = std::move(node->next_);
    node->SpliceSubPaths(pending);
  }
}

void FIPathNode::SpliceSubPaths(std::unique_ptr<FIPathNode>& pending) noexcept {
  for (FIPathConditionEntry& entry : conditions_) {
    if (!entry.condition || !entry.condition->path_) continue;
    std::unique_ptr<FIPathNode> subPath = std::move(entry.condition->path_);
    // Each chain is walked once, when it joins: the whole teardown stays linear.
    FIPathNode* last = subPath.get();
    while (last->next_) last = last->next_.get();
    last->next_ = std::move(pending);
    pending = std::move(subPath);
  }
}

void FIPathNode::Delete() { delete this; }

void FIPathNode::SetTag(const char* text) {
  if (text) {
    tag_ = text;
  } else {
    tag_.clear();
  }
}

void FIPathNode::Dump(int indent) const {
  // Lines come out in the order of a depth-first walk: the step's name, each condition with its
  // sub-path three blanks further in, then the next step one blank further in. Pending work is
  // kept on a stack (pushed in reverse), so the depth of the tree never reaches the call stack.
  std::string line;
  std::vector<DumpTask> tasks;
  tasks.push_back({this, nullptr, nullptr, std::clamp(indent, 0, kMaxDumpIndent)});
  while (!tasks.empty()) {
    const DumpTask task = tasks.back();
    tasks.pop_back();
    if (!task.node) {
      WriteLine(line, task.indent, task.text, task.value);
      continue;
    }
    const FIPathNode& node = *task.node;
    const int at = task.indent;
    WriteLine(line, at, "", node.name_.c_str());
    if (node.next_) tasks.push_back({node.next_.get(), nullptr, nullptr, Deeper(at, 1)});
    for (auto entry = node.conditions_.rbegin(); entry != node.conditions_.rend(); ++entry) {
      const FIPathCondition* condition = entry->condition.get();
      if (!condition) continue;
      tasks.push_back({nullptr, "  ]\n", nullptr, at});
      if (const FIAttribute* value = condition->GetValue()) {
        // The value's text lives in the tree, which outlives the dump.
        tasks.push_back({nullptr, "   ", value->c_str(), at});
        tasks.push_back({nullptr, ComparisonLine(condition->GetComparison()), nullptr, at});
      }
      if (condition->GetPath())
        tasks.push_back({condition->GetPath(), nullptr, nullptr, Deeper(at, 3)});
      tasks.push_back({nullptr, condition->IsExistential() ? "  [?\n" : "  [\n", nullptr, at});
      if (entry->flags & FIConditionNot) tasks.push_back({nullptr, "  !\n", nullptr, at});
      tasks.push_back({nullptr, (entry->flags & FIConditionOr) ? "  |\n" : "  &\n", nullptr, at});
    }
  }
}

extern "C" void DeleteFIPath(FIPath* path) {
  if (path) path->Delete();
}
