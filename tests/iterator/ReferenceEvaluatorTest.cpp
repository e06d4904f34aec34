// A reference evaluator, written from the notation's description as a plain recursive walk over
// a tree of its own, agrees with the all-matches walk (and with MoveTo on the first match) on
// random paths over random models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FIMatches.h"
#include "IteratorTestSupport.h"
#include "path/FIPathNode.h"
#include "path/PathGrammar.h"

using fi::core::FIPathConditionEntry;
using fi::core::FIPathNode;

namespace itertest {
namespace {

// A node of the reference tree, built in memory alongside the model loaded into the host. The
// parent pointer serves "^" steps, and the keys are joined by KeyText for "#(...)" steps.
struct RefNode {
  std::string name;
  std::string value;  // empty: no value attribute
  std::string type;
  std::vector<std::string> keys;
  std::vector<std::unique_ptr<RefNode>> children;
  RefNode* parent = nullptr;
  int order = 0;  // position in document order, also the node's id
};

// ---- the reference evaluator -------------------------------------------------------------

using Set = std::vector<RefNode*>;  // kept in document order, without duplicates

// std::unique drops only adjacent repeats, so the sort by order must come first; a node reached
// from two nodes of the set, as "**" can do, then stays once.
void Normalise(Set& set) {
  std::sort(set.begin(), set.end(), [](RefNode* a, RefNode* b) { return a->order < b->order; });
  set.erase(std::unique(set.begin(), set.end()), set.end());
}

// Keys are joined by ", ", so {"k1", "k2"} gives "k1, k2", the same form that the key part of a
// path shows.
std::string KeyText(const RefNode& node) {
  std::string text;
  for (std::size_t i = 0; i < node.keys.size(); ++i) text += (i ? ", " : "") + node.keys[i];
  return text;
}

// The character filter rejects text like "x" at once, and strtod must consume the whole string.
// "1e1" reads as 10, while "-" passes the filter but leaves end on the '-' and is refused.
bool ReadNumber(const std::string& text, double& out) {
  if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Equal and NotEqual always compare text, so "10" and "1e1" differ under "=". The ordering
// operators compare numbers when both sides read as numbers, else text: "10" is greater than "2.5"
// numerically though smaller as text. The default branch serves GreaterEqual.
bool Relation(FIComparison op, const std::string& a, const std::string& b) {
  if (op == FIComparison::Equal) return a == b;
  if (op == FIComparison::NotEqual) return a != b;
  double x = 0;
  double y = 0;
  int order = 0;
  if (ReadNumber(a, x) && ReadNumber(b, y)) {
    order = x < y ? -1 : x > y ? 1 : 0;
  } else {
    order = a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  }
  switch (op) {
    case FIComparison::Less: return order < 0;
    case FIComparison::LessEqual: return order <= 0;
    case FIComparison::Greater: return order > 0;
    default: return order >= 0;
  }
}

struct Reference {
  std::string variable;  // the value of %v

  // value and type count only when non-empty, matching Write, which omits them then; id always
  // exists and is the document order. Any other name is missing.
  bool Attribute(const RefNode& node, const std::string& name, std::string& out) const {
    if (name == "value" && !node.value.empty()) return out = node.value, true;
    if (name == "type" && !node.type.empty()) return out = node.type, true;
    if (name == "id") return out = std::to_string(node.order), true;
    return false;
  }

  // A chain with any "**" or "^" step is resolved by First through the full match set and not step
  // by step.
  static bool Special(const FIPathNode* chain) {
    for (; chain; chain = chain->GetNextNode()) {
      if (chain->IsAnyDepth() || chain->IsParentStep()) return true;
    }
    return false;
  }

  // The children of node that a child step selects (name, key, conditions, count).
  Set Children(RefNode& node, const FIPathNode& step) const {
    Set out;
    const std::string& name = step.GetName();
    // Without "#n" the count is -1 and every child that passes is kept. With "#1", the
    // post-decrement skips the first passing child and keeps the second, then stops.
    int count = step.GetCountAttribute().IsNull() ? -1 : step.GetCountAttribute().ival();
    for (auto& child : node.children) {
      if (!name.empty() && name != "*" && child->name != name) continue;
      if (!step.GetKeyAttribute().IsNull() && KeyText(*child) != step.GetKeyAttribute().c_str()) {
        continue;
      }
      if (!Conditions(*child, step)) continue;
      if (count < 0) {
        out.push_back(child.get());
      } else if (count-- == 0) {
        out.push_back(child.get());
        break;
      }
    }
    return out;
  }

  // The node itself is tested before its descendants, so "**" can select the node it starts from,
  // and the output comes in preorder.
  void Below(RefNode& node, const FIPathNode& step, Set& out) const {
    if (Conditions(node, step)) out.push_back(&node);
    for (auto& child : node.children) Below(*child, step, out);
  }

  // Every node the chain selects from the nodes of from.
  Set All(const FIPathNode* chain, Set from) const {
    // Each step maps the whole current set, and Normalise orders it and drops repeats before the
    // next step.
    for (const FIPathNode* step = chain; step; step = step->GetNextNode()) {
      Set next;
      for (RefNode* node : from) {
        if (step->IsAnyDepth()) {
          Below(*node, *step, next);
        } else if (step->IsParentStep()) {
          // At the root, parent is null, so a "^" step there selects nothing.
          if (node->parent && Conditions(*node->parent, *step)) next.push_back(node->parent);
        } else if (step->StaysInPlace()) {
          if (Conditions(*node, *step)) next.push_back(node);
        } else {
          Set children = Children(*node, *step);
          next.insert(next.end(), children.begin(), children.end());
        }
      }
      Normalise(next);
      from = std::move(next);
    }
    return from;
  }

  // Where MoveTo goes: the first candidate of each step, or the first of All with ** or ^.
  RefNode* First(const FIPathNode* chain, RefNode& start) const {
    if (Special(chain)) {
      Set all = All(chain, {&start});
      return all.empty() ? nullptr : all.front();
    }
    // Without "**" or "^", each child step keeps only its first candidate, and a step that stays
    // in place may only reject the current node; the walk ends with null as soon as a step finds
    // nothing.
    RefNode* at = &start;
    for (const FIPathNode* step = chain; step && at; step = step->GetNextNode()) {
      if (step->StaysInPlace()) {
        if (!Conditions(*at, *step)) return nullptr;
        continue;
      }
      Set children = Children(*at, *step);
      at = children.empty() ? nullptr : children.front();
    }
    return at;
  }

  // Without an argument or a comparison, the condition only needs a match. Otherwise it reads the
  // named attribute, "value" by default, and fails if the node lacks it. A value starting with '%'
  // that the parser did not mark literal must be "%v" and is replaced by variable; any other such
  // reference fails.
  bool Test(const RefNode& node, const FIPathNode* last, const FIPathCondition& condition) const {
    const FIAttribute& argument = last->GetArgument();
    const FIAttribute* expected = condition.GetValue();
    if (argument.IsNull() && !expected) return true;
    std::string value;
    if (!Attribute(node, argument.IsNull() ? "value" : argument.c_str(), value)) return false;
    if (!expected) return true;
    std::string against = expected->c_str();
    if (!condition.IsLiteralValue() && !against.empty() && against[0] == '%') {
      if (against != "%v") return false;
      against = variable;
    }
    return Relation(condition.GetComparison(), value, against);
  }

  // A "?" condition holds if any node the path selects passes the test; otherwise only the first
  // node, as MoveTo would reach it, is tested.
  bool Condition(RefNode& node, const FIPathCondition& condition) const {
    const FIPathNode* chain = condition.GetPath();
    const FIPathNode* last = chain;
    while (last->GetNextNode()) last = last->GetNextNode();
    if (condition.IsExistential()) {
      for (RefNode* match : All(chain, {&node})) {
        if (Test(*match, last, condition)) return true;
      }
      return false;
    }
    RefNode* first = First(chain, node);
    return first && Test(*first, last, condition);
  }

  bool Conditions(RefNode& node, const FIPathNode& step) const {
    const auto& conditions = step.GetConditions();
    if (conditions.empty()) return true;
    auto one = [&](const FIPathConditionEntry& entry) {
      // A set Not flag inverts the single condition before it joins its group.
      return Condition(node, *entry.condition) != ((entry.flags & FIConditionNot) != 0);
    };
    // Or of and-groups: and binds tighter.
    bool any = false;
    // With [a]&[b]|[c] the groups are a&&b and c, and the result is their or; the joint flag of
    // the first condition is never read.
    bool group = one(conditions.front());
    for (std::size_t i = 1; i < conditions.size(); ++i) {
      if (conditions[i].flags & FIConditionOr) {
        any = any || group;
        group = one(conditions[i]);
      } else {
        group = group && one(conditions[i]);
      }
    }
    return any || group;
  }
};

// ---- random models and paths -------------------------------------------------------------

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  // Gives a uniform value from 0 to n-1, so n must be at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) { return items[static_cast<std::size_t>(Below(N))]; }

 private:
  std::mt19937 engine_;
};

const char* const kNames[] = {"A", "B", "C"};
// The two empty entries leave about two nodes in seven without a value attribute.
const char* const kValues[] = {"1", "2.5", "10", "x", "-3", "", ""};
const char* const kKeys[] = {"k1", "k2"};

// The root gets up to 4 children and deeper nodes up to 3, and growth stops at depth 4; parent is
// set before the child grows, so the whole subtree can reach its ancestors.
void Grow(RefNode& node, int depth, Random& random) {
  if (depth >= 4) return;
  const int children = random.Below(depth == 0 ? 5 : 4);
  for (int i = 0; i < children; ++i) {
    auto child = std::make_unique<RefNode>();
    child->name = random.Pick(kNames);
    child->value = random.Pick(kValues);
    child->type = random.Below(2) ? "T1" : "T2";
    for (int k = random.Below(3); k > 0; --k) child->keys.push_back(random.Pick(kKeys));
    child->parent = &node;
    Grow(*child, depth + 1, random);
    node.children.push_back(std::move(child));
  }
}

// The preorder numbering starts with the root at 0, matching the model's id "0", and is both the
// sort key of Normalise and the id attribute that IdsOf reads back.
void Number(RefNode& node, int& next) {
  node.order = next++;
  for (auto& child : node.children) Number(*child, next);
}

// Each node's id is written from its order so the host's matches can be mapped back to reference
// nodes; keys come as Key elements before the children.
void Write(const RefNode& node, std::string& xml) {
  xml += "<Node name=\"" + node.name + "\" id=\"" + std::to_string(node.order) + "\"";
  if (!node.value.empty()) xml += " value=\"" + node.value + "\"";
  if (!node.type.empty()) xml += " type=\"" + node.type + "\"";
  xml += ">";
  for (const std::string& key : node.keys) xml += "<Key value=\"" + key + "\"/>";
  for (const auto& child : node.children) Write(*child, xml);
  xml += "</Node>";
}

// Declared ahead because a condition holds a path, which in turn holds conditions.
std::string RandomPath(Random& random, int depth);

// The joints "" and "&" both join with and, and "|" starts a new or-group. Nested paths go one
// level deeper, and from depth 2 a condition holds a plain name, which bounds the recursion.
std::string RandomCondition(Random& random, int depth) {
  const char* const joints[] = {"", "", "&", "|"};
  std::string text = random.Pick(joints);
  if (random.Below(5) == 0) text += "!";
  text += "[";
  if (random.Below(3) == 0) text += "?";
  text += depth < 2 ? RandomPath(random, depth + 1) : std::string(random.Pick(kNames));
  const char* const arguments[] = {"", "", "", "(type)", "(value)", "(id)"};
  text += random.Pick(arguments);
  const char* const operators[] = {"", "=", "!=", "<", "<=", ">", ">="};
  const char* const compared[] = {"1", "2.5", "10", "x", "-3", "T1", "%v", "%%x", "1e1"};
  // An empty operator adds no comparison, leaving a plain existence test.
  if (const char* op = random.Pick(operators); *op) text += std::string(op) + random.Pick(compared);
  return text + "]";
}

// The steps "**" and "^" never get an index or key; any other step gets "#n" or "#(key)" about one
// time in eight each.
std::string RandomStep(Random& random, int depth) {
  const char* const names[] = {"A", "B", "C", "*", "**", "^", ""};
  std::string step = random.Pick(names);
  const bool special = step == "**" || step == "^";
  if (!special) {
    const int extra = random.Below(8);
    if (extra == 0) step += "#" + std::to_string(random.Below(3));
    if (extra == 1) step += std::string("#(") + random.Pick(kKeys) + ")";
  }
  // Below(4) - 1 ranges from -1 to 2, so a top-level step gets at most 2 conditions and a nested
  // one at most 1.
  for (int n = random.Below(depth == 0 ? 4 : 3) - 1; n > 0; --n) step += RandomCondition(random, depth);
  return step;
}

// A top-level path has 1 to 4 steps and a nested one 1 or 2.
std::string RandomPath(Random& random, int depth) {
  std::string path = RandomStep(random, depth);
  for (int n = random.Below(depth == 0 ? 4 : 2); n > 0; --n) path += "." + RandomStep(random, depth);
  return path;
}

// Collects the id attribute of every match in the order Next yields them. When the walk cannot be
// created, its error text goes to refusal and the list stays empty.
std::vector<int> IdsOf(FIIterator& start, const std::string& path, std::string& refusal) {
  std::vector<int> ids;
  FIAttribute error;
  FIMatches* matches = CreateFIMatches(&start, path, error);
  if (!matches) {
    refusal = error.c_str();
    return ids;
  }
  while (matches->Next()) {
    ids.push_back(std::atoi(AttributeOf(*matches->Current(), "id").c_str()));
  }
  DeleteFIMatches(matches);
  return ids;
}

class ReferenceEvaluatorTest : public ModelTest {};

// The fixed seed makes every run draw the same models and paths.
TEST_F(ReferenceEvaluatorTest, AgreesWithTheAllMatchesWalk) {
  Random random(20261213);
  int compared = 0;
  int nonEmpty = 0;
  for (int round = 0; round < 40; ++round) {
    RefNode root;
    root.name = "R";
    Grow(root, 0, random);
    int next = 0;
    Number(root, next);
    std::string xml = "<Model name=\"R\" id=\"0\">";
    for (const auto& child : root.children) Write(*child, xml);
    xml += "</Model>";
    Load(xml);
    // The reference's %v is "2.5", the same value both iterators get from SetVariable, so "%v"
    // conditions agree.
    Reference reference{"2.5"};
    for (int p = 0; p < 50; ++p) {
      const std::string path = RandomPath(random, 0);
      SCOPED_TRACE(xml + "\n" + path);
      FIParser parser;
      parser = path;
      FIAttribute error;
      FIPathNode tree;
      // Paths that the grammar rejects are skipped and left out of the counts.
      if (!fi::core::ParseWholePath(parser, tree, error)) continue;
      IteratorPtr start = Fresh();
      start->SetVariable("v", "2.5");
      std::string refusal;
      const std::vector<int> ids = IdsOf(*start, path, refusal);
      if (!refusal.empty()) {  // only a "^" that would take back a "**" is refused here
        EXPECT_EQ(refusal, "Parse error, ^ cannot follow ** in: " + path);
        continue;
      }
      std::vector<int> expected;
      for (RefNode* node : reference.All(&tree, {&root})) expected.push_back(node->order);
      EXPECT_EQ(ids, expected);
      // MoveTo reaches the first match whenever it moves.
      RefNode* first = reference.First(&tree, root);
      IteratorPtr it = Fresh();
      it->SetVariable("v", "2.5");
      // MoveTo must move exactly when First finds a node, and then land on the same node that
      // leads the all-matches list.
      const bool moved = it->MoveTo(path);
      EXPECT_EQ(moved, first != nullptr);
      if (moved && first) {
        EXPECT_EQ(std::atoi(AttributeOf(*it, "id").c_str()), first->order);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), first->order);
      }
      ++compared;
      nonEmpty += ids.empty() ? 0 : 1;
    }
  }
  // Makes sure the comparison is not passing only on empty sets: over a tenth of the compared
  // paths must select something.
  EXPECT_GT(nonEmpty, compared / 10);  // the random paths do select nodes
}

}  // namespace
}  // namespace itertest
