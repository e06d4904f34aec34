// FIPathNode: one step of a parsed path, with its conditions; the parse entry the iterator uses.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "FIPath.h"
#include "xel/FIAttribute.h"

namespace fi::core {
class FIPathNode;

class PathGrammar;
}

/// How a condition joins the conditions before it. Exactly one of Or and And is set; Not may be
/// added to negate the condition.
constexpr int FIConditionOr = 1;
constexpr int FIConditionAnd = 2;
constexpr int FIConditionNot = 4;

/// How a condition compares the attribute it reads with its value.
enum class FIComparison { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

/// The bracketed part of a condition: the sub-path, and the comparison value written after '='
/// (or another comparison operator).
class FIPathCondition {
 public:
  /// A condition with a new empty sub-path and no value.
  FIPathCondition();
  FIPathCondition(const FIPathCondition&) = delete;
  FIPathCondition& operator=(const FIPathCondition&) = delete;
  ~FIPathCondition();

  /// The first step of the sub-path; never null. Borrowed.
  fi::core::FIPathNode* GetPath() const { return path_.get(); }
  /// The comparison value (a string), or null when the condition has no '='. Borrowed.
  const FIAttribute* GetValue() const { return value_.get(); }
  /// The comparison operator (Equal when the condition has no value).
  FIComparison GetComparison() const { return comparison_; }
  /// True for a value written with the %% escape: its text begins with a literal '%' and names
  /// no variable.
  bool IsLiteralValue() const { return literalValue_; }
  /// True for a condition written "[?...]": it holds when any node its sub-path selects meets
  /// the test, not only the first one.
  bool IsExistential() const { return existential_; }

 private:
  friend class fi::core::FIPathNode;
  friend class fi::core::PathGrammar;

  std::unique_ptr<fi::core::FIPathNode> path_;
  std::unique_ptr<FIAttribute> value_;
  FIComparison comparison_ = FIComparison::Equal;
  bool literalValue_ = false;
  bool existential_ = false;
};

namespace fi::core {

/// One entry of a step's condition list: the flags and the condition it owns.
struct FIPathConditionEntry {
  int flags = FIConditionAnd;
  std::unique_ptr<FIPathCondition> condition;
};

/// One step of a path: name, count, conditions and argument, and the step after it.
///
/// A node owns the rest of its chain and its conditions; destroying the first node destroys the
/// whole tree without recursion, however long the chain or deep the nesting.
class FIPathNode final : public FIPath {
 public:
  /// An empty step: no name, no count, no conditions, no argument, no next step.
  FIPathNode() noexcept;
  FIPathNode(const FIPathNode&) = delete;
  FIPathNode& operator=(const FIPathNode&) = delete;
  /// Public so that a root may live on the stack or in a unique_ptr.
  ~FIPathNode() override;

  /// The library's own step behind an FIPath pointer; null for null and for a tree this
  /// library's parser did not make (a client's own FIPath implementation).
  static const FIPathNode* From(const FIPath* path) {
    // The class is final: comparing the type is enough, and cheaper than a dynamic_cast.
    return path != nullptr && typeid(*path) == typeid(FIPathNode)
               ? static_cast<const FIPathNode*>(path)
               : nullptr;
  }

  void Dump(int indent) const override;
  void Delete() override;
  FIPath* GetNext() const override { return next_.get(); }
  FIAttribute& GetStepName(FIIterator* context, FIAttribute& out) const override;
  const char* GetRawName() const override { return name_.c_str(); }
  const char* GetTag() const override { return tag_.c_str(); }
  void SetTag(const char* text) override;
  bool IsQuoted() const override { return quoted_; }

  /// The occurrence count: its integer, or for a count written as #%name the integer value of
  /// that variable as context sees it; -1 when there is no count, the variable is unset or
  /// context is null.
  int GetCount(FIIterator* context) const;

  /// The following step, or null. Borrowed.
  FIPathNode* GetNextNode() const { return next_.get(); }
  /// The name as written (a variable's name when IsNameVariable()).
  const std::string& GetName() const { return name_; }
  /// True when the step was written with % before its name.
  bool IsNameVariable() const { return nameIsVariable_; }
  /// The count as written: null, an integer, or the name of a variable as a string.
  const FIAttribute& GetCountAttribute() const { return count_; }
  /// The conditions in the order written.
  const std::vector<FIPathConditionEntry>& GetConditions() const { return conditions_; }
  /// The attribute name written in parentheses after the step, or null.
  const FIAttribute& GetArgument() const { return argument_; }
  /// The key written as #(key) (or the variable's name after #(%), as a string), or null.
  const FIAttribute& GetKeyAttribute() const { return key_; }
  /// True when the key was written #(%name): the variable's value is the key text.
  bool IsKeyVariable() const { return keyIsVariable_; }
  /// True for the step "**": the node reached so far and every node below it.
  bool IsAnyDepth() const { return anyDepth_; }
  /// True for the step "^": the parent of the node reached so far.
  bool IsParentStep() const { return parentStep_; }
  /// True for a step written with none of name, count and key: it stays on the node reached.
  bool StaysInPlace() const {
    return name_.empty() && !nameIsVariable_ && count_.IsNull() && key_.IsNull();
  }

 private:
  friend class fi::core::PathGrammar;

  // Moves the sub-paths of this node's conditions, each with its chain, to the front of pending
  // (a chain linked through next_), so that destroying the node afterwards recurses into nothing.
  void SpliceSubPaths(std::unique_ptr<FIPathNode>& pending) noexcept;

  std::string name_;
  FIAttribute count_;
  bool nameIsVariable_ = false;
  bool quoted_ = false;
  std::unique_ptr<FIPathNode> next_;
  std::vector<FIPathConditionEntry> conditions_;
  FIAttribute argument_;
  std::string tag_;
  FIAttribute key_;
  bool keyIsVariable_ = false;
  bool anyDepth_ = false;
  bool parentStep_ = false;
};

/// Conditions may nest this many levels deep; one more is a parse error.
constexpr int kMaxConditionDepth = 1000;

/// Parses the parser's tokens, from its current position, into root (normally a new empty node,
/// which may live on the caller's stack). error must be null on entry; on failure it receives
/// the "Parse error, " message followed by the expression, and the nodes made so far stay in
/// the tree. Never recurses, whatever the input. Returns true when error is still null.
bool ParseStep(FIParser& parser, FIPathNode& root, FIAttribute& error);

/// Makes a new root and parses into it as ParseStep does. Always returns the tree, even on error.
std::unique_ptr<FIPathNode> ParsePath(FIParser& parser, FIAttribute& error);

}  // namespace fi::core
