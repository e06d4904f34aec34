// PathProgram: a parsed path as the all-matches walk runs it, with its variables read and its
// parent steps folded into tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FIIterator;
namespace fi::core {
class FIPathNode;

struct PathProgram;

/// One step of a program: it stays on the node (Self), goes to children (Child), or to the
/// node and every node below it (AnyDepth).
struct ProgramStep {
  enum class Kind { Self, Child, AnyDepth };
  Kind kind = Kind::Self;
  /// The step as written: its conditions (and the argument of the last step).
  const FIPathNode* node = nullptr;
  /// Child: the name to match; empty or "*" matches any name.
  std::string name;
  /// Child: whether name picks children by name (not empty, not "*").
  bool named = false;
  /// Whether the step as written has conditions to test (read once, not per candidate).
  bool conditioned = true;
  /// Child: skip this many matching siblings; -1 takes every match.
  int count = -1;
  /// Child: the key text a match must have, when hasKey.
  bool hasKey = false;
  std::string key;
  /// Steps that a parent step took back: each must select a node from the node this step
  /// reaches (a child with a ".^" after it is a test that such a child exists).
  std::vector<std::unique_ptr<PathProgram>> tests;
  /// How deep tests nest inside this step (0 without tests).
  int nesting = 0;
};

/// A whole path: where it starts (lift levels above the starting node, with the tests that the
/// parent steps left at each level on the way up) and its steps.
struct PathProgram {
  int lift = 0;
  /// levelTests[i]: tests run i levels above the starting node, before the walk begins.
  std::vector<std::vector<std::unique_ptr<PathProgram>>> levelTests;
  std::vector<ProgramStep> steps;
  int nesting = 0;
};

/// The program of the step chain from first. Names, counts and keys written with % are read
/// from context (an unset one reads as in MoveTo: no name, no count, no key). Null when the
/// path cannot be run, with problem holding the start of a parse error message ("Parse error,
/// ... in: ").
std::unique_ptr<PathProgram> CompileProgram(const FIPathNode* first, FIIterator* context,
                                            std::string& problem, bool wholeChain = true);

/// Whether a chain uses a step that only the all-matches walk can run ("**" or "^").
bool NeedsWalk(const FIPathNode* first);

}  // namespace fi::core
