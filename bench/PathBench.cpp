// Path evaluation against two XPath engines and a hand-written walk: the same trees, the same
// queries, each answer checked in every engine before anything is timed, then a table of median
// times and ratios, the goals they meet, and the heap each engine keeps per node. Match sets
// (every node a path selects, with CreateFIMatches) are timed against pugixml's node sets on
// the same trees, up to 100,000 candidates.
//
//   PathBench            full run (all sizes, for the record)
//   PathBench --quick    a few seconds (small sizes, short runs), for CI
//   PathBench --stepping the host offers no namesake cursors (with or without --quick)
// Google Benchmark's own flags (--benchmark_filter=...) work in both modes.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "QuickFlag.h"
#include "FIMatches.h"
#include "PathBenchEngines.h"
#include "PathBenchTree.h"

namespace pathbench {
namespace {

/// How one query is answered, in the order of the table's columns.
enum class Form { kFiPath, kPugiQuery, kXmlCompiled, kPlain, kFiString, kPugiSelect, kXmlEval };
// The order matters: PrintTable reads the medians into t[] by this index and takes the ratios from
// fixed positions (t[0]/t[1], t[0]/t[3], t[4]/t[5]). Reordering the array relabels columns without
// any error.
constexpr Form kForms[] = {Form::kFiPath,   Form::kPugiQuery,  Form::kXmlCompiled, Form::kPlain,
                           Form::kFiString, Form::kPugiSelect, Form::kXmlEval};

// The returned text is the last segment of every benchmark name, so it is what --benchmark_filter
// matches and what MedianCollector's lookups use. "?" is reached only for a value outside the
// enum.
const char* FormName(Form form) {
  switch (form) {
    case Form::kFiPath: return "libfi-parsed";
    case Form::kPugiQuery: return "pugixml-query";
    case Form::kXmlCompiled: return "libxml2-compiled";
    case Form::kPlain: return "plain-walk";
    case Form::kFiString: return "libfi-string";
    case Form::kPugiSelect: return "pugixml-select";
    case Form::kXmlEval: return "libxml2-eval";
  }
  return "?";
}

/// One query on one tree: in our notation, as XPath from the root element, as a plain walk, and
/// the node all of them must reach.
struct Query {
  // Shared by the same query on every tree size. It picks the table section and the goal
  // PrintGoals checks.
  int number;
  const char* what;
  Shape shape;
  // The number of children for the named and stream trees, and the chain's depth for the chain
  // tree.
  std::size_t size;
  // Used twice: parsed once into an FIPath for the parsed form, and handed as text to MoveTo for
  // the string form.
  std::string path;
  std::string xpath;
  std::function<const PlainNode*(const PlainNode&)> walk;
  // CheckAll requires every form's IdOf to equal this, so a query that misses in all engines still
  // fails the check.
  NodeId expected;

  // For example, number 1 on the named tree of size 100 in the parsed form gives "Q1/" + the
  // shape's name + "/100/libfi-parsed". This string is both the registered benchmark name and the
  // key Micros looks up, so both must be built here.
  std::string Name(Form form) const {
    return "Q" + std::to_string(number) + "/" + ShapeName(shape) + "/" + std::to_string(size) +
           "/" + FormName(form);
  }
};

struct Settings {
  std::vector<std::size_t> widths;
  std::vector<std::size_t> depths;
  int repetitions;
  double minTime;  // seconds per repetition
};

// Quick gives 2 widths × 4 queries + 2 depths + query 6 = 11 queries (77 benchmarks). Full gives
// 16 + 3 + 1 = 20 queries.
const Settings kQuick{{100, 1000}, {10, 100}, 3, 0.01};
const Settings kFull{{100, 1000, 10000, 100000}, {10, 100, 1000}, 7, 0.1};

// Joins count copies of step. For example, Repeat("C", ".", 3) is "C.C.C", and a count of 0 gives
// "".
std::string Repeat(const std::string& step, const char* separator, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += separator;
    out += step;
  }
  return out;
}

/// The queries in an order that groups them by tree, so that one tree at a time is loaded.
std::vector<Query> MakeQueries(const Settings& settings) {
  std::vector<Query> queries;
  for (std::size_t n : settings.widths) {
    // The expected answers are the child at index n-1. For example, n = 100 gives the child named
    // S99 with id 99, or Stream with id 99.
    const std::size_t last = n - 1;
    const std::string lastName = "S" + std::to_string(last);
    const NodeId lastNamed{lastName, std::to_string(last)};
    const NodeId lastStream{"Stream", std::to_string(last)};
    // Query 1 is a bare name lookup, written the same way in both notations.
    queries.push_back({1, "last child by name", Shape::kNamed, n, lastName, lastName,
                       [lastName](const PlainNode& root) { return FirstChild(root, lastName); },
                       lastNamed});
    // The walk and both engines return the first child with this type. CheckAll therefore passes
    // only if no earlier child carries the last child's type.
    const std::string type = TypeOf(last);
    queries.push_back(
        {4, "any child by own attribute", Shape::kNamed, n, "*[(type)=" + type + "]",
         "*[@type='" + type + "']",
         [type](const PlainNode& root) { return FirstWithAttribute(root, "type", type); },
         lastNamed});
    // libfi's "#" index counts from 0 and XPath's position from 1. For n = 100 this gives
    // Stream#99 against Stream[100], both meaning the last Stream.
    queries.push_back(
        {2, "k-th same-named child", Shape::kStream, n, "Stream#" + std::to_string(last),
         "Stream[" + std::to_string(n) + "]",
         [last](const PlainNode& root) { return NthChild(root, "Stream", last); }, lastStream});
    // libfi compares T's value directly, while the XPath reads it from T's value attribute.
    const std::string t = TemperatureOf(last);
    queries.push_back(
        {3, "child whose T has a value", Shape::kStream, n, "Stream[T=" + t + "]",
         "Stream[T/@value='" + t + "']",
         [t](const PlainNode& root) { return FirstWithChildValue(root, "Stream", "T", t); },
         lastStream});
  }
  for (std::size_t d : settings.depths) {
    // d steps of C reach the chain node with id d. For example, d = 10 gives "C.C.…" with ten C's
    // against "C/C/…" and expects C(id=10).
    queries.push_back({5, "path down a chain", Shape::kChain, d, Repeat("C", ".", d),
                       Repeat("C", "/", d),
                       [d](const PlainNode& root) { return Descend(root, "C", d); },
                       {"C", std::to_string(d)}});
    // Query 6 exists only when the depths include 10. Three steps then reach C(id=3).
    if (d == 10) {
      queries.push_back({6, "three steps, small tree", Shape::kChain, d, "C.C.C", "C/C/C",
                         [](const PlainNode& root) { return Descend(root, "C", 3); },
                         {"C", "3"}});
    }
  }
  return queries;
}

/// The tree set in use: only one is alive at a time, since the widest take hundreds of MB in all
/// four engines together. The memory figures of the first load of every tree are kept.
class TreeCache {
 public:
  // A tree is built only when shape or size differ from the current one. Queries grouped by tree
  // therefore load each tree once in CheckAll and once more when the timed runs reach it.
  const TreeSet& Get(Shape shape, std::size_t size) {
    if (!current_ || current_->shape() != shape || current_->size() != size) {
      // Freeing the old tree first keeps two tree sets from being alive together at peak memory.
      current_.reset();
      current_ = std::make_unique<TreeSet>(shape, size);
      // emplace leaves an existing key untouched, so reloads during the timed runs keep the
      // figures of the first load.
      memory_.emplace(std::make_pair(shape, size), current_->memory());
    }
    return *current_;
  }
  // Drops the last tree but keeps the memory map, which PrintMemory and PrintGoals read after the
  // runs.
  void Clear() { current_.reset(); }
  const std::map<std::pair<Shape, std::size_t>, MemoryUse>& memory() const { return memory_; }

 private:
  std::unique_ptr<TreeSet> current_;
  std::map<std::pair<Shape, std::size_t>, MemoryUse> memory_;
};

// A function-local static, shared by the checks, the timed runs and the printers.
TreeCache& Trees() {
  static TreeCache cache;
  return cache;
}

/// A parsed path, released with the tree deleter.
class ParsedPath {
 public:
  // A parse error ends the program through Fail, so a constructed ParsedPath always holds a path.
  explicit ParsedPath(const std::string& text) {
    FIParser parser{FIAttribute(text)};
    FIAttribute error;
    path_ = parser.CreatePath(error);
    if (!error.IsNull()) Fail("libfi did not parse \"" + text + "\": " + error.c_str());
  }
  ParsedPath(const ParsedPath&) = delete;
  ParsedPath& operator=(const ParsedPath&) = delete;
  ~ParsedPath() { DeleteFIPath(path_); }
  FIPath* get() const { return path_; }

 private:
  FIPath* path_ = nullptr;
};

// Both ways pugixml reports a bad expression, a false query or an exception, end in Fail. A
// returned query is therefore always usable.
pugi::xpath_query CompilePugi(const std::string& xpath) {
  try {
    pugi::xpath_query query(xpath.c_str());
    if (!query) Fail("pugixml did not compile " + xpath + ": " + query.result().description());
    return query;
  } catch (const std::exception& e) {
    Fail("pugixml did not compile " + xpath + ": " + e.what());
  }
}

class CompiledXPath {
 public:
  // The compiled expression is owned here and freed by the destructor. A null result ends the
  // program.
  explicit CompiledXPath(const std::string& xpath) : expr_(xmlXPathCompile(BAD_CAST xpath.c_str())) {
    if (expr_ == nullptr) Fail("libxml2 did not compile " + xpath);
  }
  CompiledXPath(const CompiledXPath&) = delete;
  CompiledXPath& operator=(const CompiledXPath&) = delete;
  ~CompiledXPath() { xmlXPathFreeCompExpr(expr_); }
  xmlXPathCompExprPtr get() const { return expr_; }

 private:
  xmlXPathCompExprPtr expr_;
};

// Climbs until depth 0. The libfi timed loops call it after each MoveTo so that every iteration
// starts from the root, and its cost is part of libfi's times.
void ReturnToRoot(FIIterator& it) {
  while (it.Depth() > 0) it.MoveToParent();
}

/// The node one form of the query reaches on the tree set.
NodeId Answer(const Query& q, Form form, const TreeSet& trees) {
  switch (form) {
    case Form::kFiPath:
    case Form::kFiString: {
      // A fresh iterator for each answer, so one form's position cannot leak into the next.
      IteratorPtr it = trees.NewIterator();
      bool moved = false;
      if (form == Form::kFiPath) {
        ParsedPath path(q.path);
        moved = it->MoveTo(path.get());
      } else {
        moved = it->MoveTo(q.path);
      }
      if (!moved) return {"<none>", ""};
      NodeId id = IdOf(*it);
      // The timed loops rely on ReturnToRoot leaving depth 0. The check makes a failure to return
      // stop the run before any timing.
      ReturnToRoot(*it);
      if (it->Depth() != 0) Fail("libfi did not return to the root after " + q.path);
      return id;
    }
    // Compiling on every call does not matter here, since answers are checked, not timed.
    case Form::kPugiQuery: return IdOf(CompilePugi(q.xpath).evaluate_node(trees.pugiRoot()).node());
    case Form::kPugiSelect: return IdOf(trees.pugiRoot().select_node(q.xpath.c_str()).node());
    case Form::kXmlCompiled: {
      CompiledXPath expr(q.xpath);
      // The XPath context is shared by the tree set. Evaluation starts from its node, so it is set
      // back to the root element before each use.
      trees.xpathContext()->node = trees.xmlRoot();
      return IdOf(FirstNodeOf(xmlXPathCompiledEval(expr.get(), trees.xpathContext())));
    }
    case Form::kXmlEval:
      trees.xpathContext()->node = trees.xmlRoot();
      return IdOf(FirstNodeOf(xmlXPathEval(BAD_CAST q.xpath.c_str(), trees.xpathContext())));
    case Form::kPlain: return IdOf(q.walk(trees.plain()));
  }
  // Not reached for any Form value; the empty NodeId would fail the check.
  return {};
}

/// The queries that --benchmark_filter leaves at least one form of, so that a filtered run loads
/// and checks only the trees it times.
std::vector<Query> SelectByFilter(std::vector<Query> queries, const Settings& settings) {
  std::string filter = benchmark::GetBenchmarkFilter();
  // No filter, "." or "all" keeps every query, matching the benchmark library's own treatment of
  // these values.
  if (filter.empty() || filter == "." || filter == "all") return queries;
  // A leading '-' inverts the filter: a form is wanted when the rest of the pattern does not
  // match.
  const bool negative = filter[0] == '-';
  if (negative) filter.erase(0, 1);
  const std::regex pattern(filter);
  // The rest of the name the library reports, which the filter is matched against.
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "/min_time:%0.3f/repeats:%d", settings.minTime,
                settings.repetitions);
  std::vector<Query> selected;
  for (Query& q : queries) {
    bool wanted = false;
    for (Form form : kForms) {
      // Comparing with negative flips the match for a negative filter. A query stays if any one of
      // its forms is wanted; the library itself skips the registered forms the filter rejects.
      wanted |= std::regex_search(q.Name(form) + suffix, pattern) != negative;
    }
    if (wanted) selected.push_back(std::move(q));
  }
  return selected;
}

/// Every form must reach the expected node; otherwise the timings would compare different work.
void CheckAll(const std::vector<Query>& queries) {
  for (const Query& q : queries) {
    // Loading follows the query order, which MakeQueries groups by tree.
    const TreeSet& trees = Trees().Get(q.shape, q.size);
    for (Form form : kForms) {
      NodeId got = Answer(q, form, trees);
      // NodeId defines only ==, hence the negation.
      if (!(got == q.expected)) {
        Fail("check failed for " + q.Name(form) + " (" + q.path + " / " + q.xpath + "): reached " +
             got.Text() + ", expected " + q.expected.Text());
      }
    }
  }
  std::printf("All %zu queries reach the same node in all %zu forms.\n", queries.size(),
              std::size(kForms));
}

// Set-up outside the loop (new iterator, parsing, compiling, fetching roots) is not timed. The
// per-call forms (string MoveTo, select_node, xmlXPathEval) parse inside the loop, so their times
// include it.
void Time(benchmark::State& state, const Query& q, Form form) {
  const TreeSet& trees = Trees().Get(q.shape, q.size);
  switch (form) {
    case Form::kFiPath: {
      IteratorPtr it = trees.NewIterator();
      ParsedPath path(q.path);
      for (auto _ : state) {
        // Both the move and the climb back to the root fall inside each timed iteration.
        bool moved = it->MoveTo(path.get());
        benchmark::DoNotOptimize(moved);
        ReturnToRoot(*it);
      }
      break;
    }
    case Form::kFiString: {
      IteratorPtr it = trees.NewIterator();
      for (auto _ : state) {
        bool moved = it->MoveTo(q.path);
        benchmark::DoNotOptimize(moved);
        ReturnToRoot(*it);
      }
      break;
    }
    case Form::kPugiQuery: {
      pugi::xpath_query query = CompilePugi(q.xpath);
      pugi::xml_node root = trees.pugiRoot();
      for (auto _ : state) {
        // Only the compiled query's evaluation is timed; compiling happened before the loop.
        pugi::xpath_node found = query.evaluate_node(root);
        benchmark::DoNotOptimize(found);
      }
      break;
    }
    case Form::kPugiSelect: {
      pugi::xml_node root = trees.pugiRoot();
      for (auto _ : state) {
        // select_node takes the expression text, so pugixml compiles it on every iteration.
        pugi::xpath_node found = root.select_node(q.xpath.c_str());
        benchmark::DoNotOptimize(found);
      }
      break;
    }
    case Form::kXmlCompiled: {
      CompiledXPath expr(q.xpath);
      xmlXPathContextPtr context = trees.xpathContext();
      xmlNodePtr root = trees.xmlRoot();
      for (auto _ : state) {
        // Reset every iteration so that each evaluation starts from the root element, whatever the
        // previous one left.
        context->node = root;
        // FirstNodeOf frees the result object, so the time includes freeing the node set.
        xmlNodePtr found = FirstNodeOf(xmlXPathCompiledEval(expr.get(), context));
        benchmark::DoNotOptimize(found);
      }
      break;
    }
    case Form::kXmlEval: {
      xmlXPathContextPtr context = trees.xpathContext();
      xmlNodePtr root = trees.xmlRoot();
      for (auto _ : state) {
        context->node = root;
        // Compiling and evaluating both happen inside each iteration.
        xmlNodePtr found = FirstNodeOf(xmlXPathEval(BAD_CAST q.xpath.c_str(), context));
        benchmark::DoNotOptimize(found);
      }
      break;
    }
    case Form::kPlain: {
      const PlainNode& root = trees.plain();
      for (auto _ : state) {
        // The walk runs on the plain tree with no set-up and no return step.
        const PlainNode* found = q.walk(root);
        benchmark::DoNotOptimize(found);
      }
      break;
    }
  }
}

// ---- Match sets: every node a path selects, against XPath node sets on the same trees --------

/// How a match-set query is answered.
enum class SetForm { kFiMatches, kFiMatchesCurrent, kPugiNodeSet, kFiMoveTo, kPugiFirst };

// Like FormName, these texts end the benchmark names used for filtering and for the median
// lookups.
const char* SetFormName(SetForm form) {
  switch (form) {
    case SetForm::kFiMatches: return "libfi-matches";
    case SetForm::kFiMatchesCurrent: return "libfi-matches-current";
    case SetForm::kPugiNodeSet: return "pugixml-node-set";
    case SetForm::kFiMoveTo: return "libfi-moveto";
    case SetForm::kPugiFirst: return "pugixml-first";
  }
  return "?";
}

/// A query whose answer is a set of nodes (counted) or, for a first-match query, one node.
struct SetQuery {
  int number;
  const char* what;
  Shape shape;
  std::size_t size;
  std::string path;
  std::string xpath;
  // The number of nodes every form must report. For a first-match query it is 1: found or not.
  std::size_t expectedCount;
  bool firstOnly;

  // First-match queries are timed as a move against pugixml's first node; the others in three set
  // forms.
  std::vector<SetForm> Forms() const {
    if (firstOnly) return {SetForm::kFiMoveTo, SetForm::kPugiFirst};
    return {SetForm::kFiMatches, SetForm::kFiMatchesCurrent, SetForm::kPugiNodeSet};
  }
  std::string Name(SetForm form) const {
    return "M" + std::to_string(number) + "/" + ShapeName(shape) + "/" + std::to_string(size) +
           "/" + SetFormName(form);
  }
};

// Four match-set queries per width, all on the stream tree, pushed in width order.
std::vector<SetQuery> MakeSetQueries(const Settings& settings) {
  std::vector<SetQuery> queries;
  std::vector<std::size_t> sizes = settings.widths;
  for (std::size_t n : sizes) {
    // For n = 100 the threshold is the T value of child 50. Queries 2 and 3 expect 100 - 50 - 1 =
    // 49 nodes above it, so CheckSets holds the tree to that count.
    const std::string middle = TemperatureOf(n / 2);
    queries.push_back({1, "every same-named child", Shape::kStream, n, "Stream", "Stream", n, false});
    queries.push_back({2, "children whose T is above a number", Shape::kStream, n,
                       "Stream[T>" + middle + "]", "Stream[T/@value > " + middle + "]",
                       n - n / 2 - 1, false});
    // "**" searches at any depth and expects the same count as query 2, which CheckSets enforces.
    queries.push_back({3, "every T at any depth above a number", Shape::kStream, n,
                       "**.T[>" + middle + "]", "//T[@value > " + middle + "]", n - n / 2 - 1,
                       false});
    // ">=" against the last child's T value must reach exactly one node in the check.
    const std::string last = TemperatureOf(n - 1);
    queries.push_back({4, "first child whose T is at least a number", Shape::kStream, n,
                       "Stream[T>=" + last + "]", "Stream[T/@value >= " + last + "]", 1, true});
  }
  return queries;
}

// Creates a match set from a fresh root iterator, advances with Next until it returns false, and
// deletes it. With current, each match is also read through Current, which separates the cost of
// reaching matches from reading them. A null match set ends the program with libfi's error.
std::size_t CountFi(const TreeSet& trees, const std::string& path, bool current) {
  IteratorPtr root = trees.NewIterator();
  FIAttribute error;
  FIMatches* matches = CreateFIMatches(root.get(), path, error);
  if (!matches) Fail("libfi refused " + path + ": " + error.c_str());
  std::size_t count = 0;
  while (matches->Next()) {
    if (current) benchmark::DoNotOptimize(matches->Current());
    ++count;
  }
  DeleteFIMatches(matches);
  return count;
}

std::size_t CountSet(const SetQuery& q, SetForm form, const TreeSet& trees) {
  switch (form) {
    case SetForm::kFiMatches: return CountFi(trees, q.path, false);
    case SetForm::kFiMatchesCurrent: return CountFi(trees, q.path, true);
    // A new compile per count; only the node set's size is compared.
    case SetForm::kPugiNodeSet: return CompilePugi(q.xpath).evaluate_node_set(trees.pugiRoot()).size();
    case SetForm::kFiMoveTo: {
      IteratorPtr it = trees.NewIterator();
      return it->MoveTo(q.path) ? 1 : 0;
    }
    // evaluate_node's result tests true when it holds a node.
    case SetForm::kPugiFirst: return CompilePugi(q.xpath).evaluate_node(trees.pugiRoot()) ? 1 : 0;
  }
  return 0;
}

void CheckSets(const std::vector<SetQuery>& queries) {
  for (const SetQuery& q : queries) {
    const TreeSet& trees = Trees().Get(q.shape, q.size);
    // Only the forms a query has are checked: two for a first match, three for a set.
    for (SetForm form : q.Forms()) {
      const std::size_t got = CountSet(q, form, trees);
      if (got != q.expectedCount) {
        Fail("check failed for " + q.Name(form) + ": " + std::to_string(got) + " nodes, expected " +
             std::to_string(q.expectedCount));
      }
    }
  }
  std::printf("All %zu match-set queries give the same number of nodes in every form.\n",
              queries.size());
}

void TimeSet(benchmark::State& state, const SetQuery& q, SetForm form) {
  const TreeSet& trees = Trees().Get(q.shape, q.size);
  switch (form) {
    case SetForm::kFiMatches:
    case SetForm::kFiMatchesCurrent:
      // CountFi creates and deletes the match set on each iteration, so that work is in libfi's
      // time. For pugixml, compiling happens once before its loop.
      for (auto _ : state) benchmark::DoNotOptimize(CountFi(trees, q.path, form == SetForm::kFiMatchesCurrent));
      break;
    case SetForm::kPugiNodeSet: {
      pugi::xpath_query query = CompilePugi(q.xpath);
      pugi::xml_node root = trees.pugiRoot();
      for (auto _ : state) benchmark::DoNotOptimize(query.evaluate_node_set(root).size());
      break;
    }
    case SetForm::kFiMoveTo: {
      IteratorPtr it = trees.NewIterator();
      // Timed with the parsed path, like the parsed form in Time, and with the same climb back to
      // the root.
      ParsedPath path(q.path);
      for (auto _ : state) {
        bool moved = it->MoveTo(path.get());
        benchmark::DoNotOptimize(moved);
        ReturnToRoot(*it);
      }
      break;
    }
    case SetForm::kPugiFirst: {
      pugi::xpath_query query = CompilePugi(q.xpath);
      pugi::xml_node root = trees.pugiRoot();
      // Only the compiled query's evaluation is timed.
      for (auto _ : state) benchmark::DoNotOptimize(query.evaluate_node(root));
      break;
    }
  }
}

/// Keeps the median CPU time of every benchmark (in µs) while the console shows the runs as
/// usual. CPU time, not wall time: every engine runs on one thread, and on a shared machine
/// the wall time also counts the other programs' turns.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  explicit MedianCollector(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Only the median aggregate is kept. Errored benchmarks are skipped, so Micros reports NaN
      // for them.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        // The CPU time is in the run's own unit. Dividing by that unit's multiplier gives seconds,
        // and × 1e6 gives µs; with the registered kMicrosecond unit the value is unchanged. The
        // key is the registered name, the same text Query::Name builds.
        medians_[run.run_name.function_name] =
            run.GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    // The console output stays as the library prints it.
    ConsoleReporter::ReportRuns(runs);
  }

  /// The median in µs, or NaN when the benchmark did not run.
  double Micros(const std::string& name) const {
    auto found = medians_.find(name);
    return found == medians_.end() ? std::nan("") : found->second;
  }

 private:
  std::map<std::string, double> medians_;
};

// NaN prints as "-". A ratio with either median missing is NaN too, so it also shows "-".
std::string Cell(double value, const char* format) {
  if (std::isnan(value)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Pointers into queries, which must outlive the result. The stable sort orders by query number,
// then by size.
std::vector<const Query*> SortedByNumber(const std::vector<Query>& queries) {
  std::vector<const Query*> sorted;
  for (const Query& q : queries) sorted.push_back(&q);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Query* a, const Query* b) {
    return a->number != b->number ? a->number < b->number : a->size < b->size;
  });
  return sorted;
}

void PrintTable(const std::vector<Query>& queries, const MedianCollector& results) {
  std::printf(
      "\nMedian CPU times in microseconds. Parsed/compiled forms: libfi MoveTo(FIPath*), pugixml "
      "xpath_query,\nlibxml2 compiled expression; per-call forms: libfi MoveTo(string), pugixml "
      "select_node, xmlXPathEval.\nlibfi times include going back up to the root.\n\n");
  std::printf("%-3s %-7s %7s | %10s %10s %10s %10s | %8s %8s | %10s %10s %10s | %8s\n", "Q",
              "tree", "size", "libfi", "pugixml", "libxml2", "plain", "fi/pugi", "fi/plain",
              "fi-string", "pugi-sel", "xml2-eval", "fi/pugi");
  int lastNumber = 0;
  for (const Query* q : SortedByNumber(queries)) {
    // lastNumber starts at 0 because query numbers start at 1, so the first row always prints a
    // header.
    if (q->number != lastNumber) {
      // Texts over 30 characters are cut to 27 plus "...". The temporary strings live until the
      // end of the printf call, so their c_str stays valid.
      std::printf("-- query %d: %s, e.g. %s  vs  %s\n", q->number, q->what,
                  q->path.size() > 30 ? (q->path.substr(0, 27) + "...").c_str() : q->path.c_str(),
                  q->xpath.size() > 30 ? (q->xpath.substr(0, 27) + "...").c_str()
                                       : q->xpath.c_str());
      lastNumber = q->number;
    }
    // Indexed like kForms, which fixes which median sits in which column.
    double t[std::size(kForms)];
    for (std::size_t i = 0; i < std::size(kForms); ++i) t[i] = results.Micros(q->Name(kForms[i]));
    std::printf("%-3d %-7s %7zu | %10s %10s %10s %10s | %8s %8s | %10s %10s %10s | %8s\n",
                q->number, ShapeName(q->shape), q->size, Cell(t[0], "%.4g").c_str(),
                Cell(t[1], "%.4g").c_str(), Cell(t[2], "%.4g").c_str(), Cell(t[3], "%.4g").c_str(),
                Cell(t[0] / t[1], "%.3g").c_str(), Cell(t[0] / t[3], "%.3g").c_str(),
                Cell(t[4], "%.4g").c_str(), Cell(t[5], "%.4g").c_str(), Cell(t[6], "%.4g").c_str(),
                Cell(t[4] / t[5], "%.3g").c_str());
  }
}

void PrintSetTable(const std::vector<SetQuery>& queries, const MedianCollector& results) {
  std::printf("\nMatch sets: every node a path selects (CreateFIMatches, Next only and Next with "
              "Current),\nagainst pugixml's compiled XPath node set; query 4 is a first match "
              "(MoveTo(FIPath*) against evaluate_node).\n\n");
  std::printf("%-3s %7s %8s | %12s %12s %12s | %8s %8s | %s\n", "M", "size", "nodes", "libfi",
              "libfi+Current", "pugixml", "fi/pugi", "fi+C/pugi", "query");
  // Printed in MakeSetQueries' order, by width and then by query number.
  for (const SetQuery& q : queries) {
    double fi = 0;
    // Stays NaN for first-match queries, so their "libfi+Current" and "fi+C/pugi" cells print "-".
    double withCurrent = std::nan("");
    double pugi = 0;
    if (q.firstOnly) {
      fi = results.Micros(q.Name(SetForm::kFiMoveTo));
      pugi = results.Micros(q.Name(SetForm::kPugiFirst));
    } else {
      fi = results.Micros(q.Name(SetForm::kFiMatches));
      withCurrent = results.Micros(q.Name(SetForm::kFiMatchesCurrent));
      pugi = results.Micros(q.Name(SetForm::kPugiNodeSet));
    }
    std::printf("%-3d %7zu %8zu | %12s %12s %12s | %8s %8s | %s  vs  %s\n", q.number, q.size,
                q.expectedCount, Cell(fi, "%.4g").c_str(), Cell(withCurrent, "%.4g").c_str(),
                Cell(pugi, "%.4g").c_str(), Cell(fi / pugi, "%.3g").c_str(),
                Cell(withCurrent / pugi, "%.3g").c_str(),
                q.path.size() > 24 ? (q.path.substr(0, 21) + "...").c_str() : q.path.c_str(),
                q.xpath.size() > 28 ? (q.xpath.substr(0, 25) + "...").c_str() : q.xpath.c_str());
  }
}

void PrintMemory(const TreeCache& cache) {
  std::printf("\nHeap kept per node after loading the named tree (bytes; fihost after its first "
              "name lookup):\n");
  std::printf("%8s %9s | %8s %8s %8s %8s | %9s | %s\n", "size", "nodes", "fihost", "pugixml",
              "libxml2", "plain", "fi/pugi", "host objects/node");
  // The map is ordered by shape and then size, so the named trees come out in ascending size.
  for (const auto& [key, m] : cache.memory()) {
    if (key.first != Shape::kNamed) continue;
    std::printf("%8zu %9zu | %8.1f %8.1f %8.1f %8.1f | %9.2f | %.2f\n", key.second, m.nodes,
                m.fihost, m.pugixml, m.libxml2, m.plain, m.fihost / m.pugixml,
                m.hostObjectsPerNode);
  }
}

/// One line per goal: met, missed, or not measured in this run.
void PrintGoals(const std::vector<Query>& queries, const MedianCollector& results,
                const TreeCache& cache) {
  std::printf("\nGoals:\n");
  // NaN when either form has no median, which report prints as "not measured".
  auto ratio = [&](const Query& q, Form fi, Form other) {
    return results.Micros(q.Name(fi)) / results.Micros(q.Name(other));
  };
  auto report = [](const std::string& goal, double value, double limit, const char* unit) {
    if (std::isnan(value)) {
      std::printf("  %-52s not measured\n", goal.c_str());
    } else {
      // A value equal to the limit counts as met.
      std::printf("  %-60s %-6s (%.3g%s, limit %.3g%s)\n", goal.c_str(),
                  value <= limit ? "met" : "MISSED", value, unit, limit, unit);
    }
  };
  std::vector<const Query*> sorted = SortedByNumber(queries);
  for (const Query* query : sorted) {
    const Query& q = *query;
    // "D=" for chains, where size is depth, and "N=" for the others.
    const std::string at = (q.shape == Shape::kChain ? " at D=" : " at N=") + std::to_string(q.size);
    // Goals compare the parsed libfi form with pugixml's compiled query, except query 6.
    const double r = ratio(q, Form::kFiPath, Form::kPugiQuery);
    switch (q.number) {
      case 1:
        // Each query-1 goal applies only at its own size, so a quick run measures the N=100 goal
        // and never produces a line for N=100000.
        if (q.size == 100) report("query 1" + at + ": libfi/pugixml <= 1", r, 1, "");
        if (q.size == 100000) report("query 1" + at + ": libfi/pugixml <= 1/100", r, 0.01, "");
        break;
      case 2: report("query 2" + at + ": libfi/pugixml <= 1", r, 1, ""); break;
      case 3:
      case 4:
        report("query " + std::to_string(q.number) + at + ": libfi/pugixml <= 1.5", r, 1.5, "");
        break;
      case 5:
        // Only D=1000 has a goal, so this line appears only in a full run.
        if (q.size == 1000) report("query 5" + at + ": libfi/pugixml <= 1", r, 1, "");
        break;
      case 6:
        // Query 6 is compared in the per-call forms, where each call also parses its path.
        report("3-step MoveTo(string), small tree: libfi/select_node <= 1",
               ratio(q, Form::kFiString, Form::kPugiSelect), 1, "");
        break;
    }
  }
  const MemoryUse* largest = nullptr;
  for (const auto& [key, m] : cache.memory()) {
    // The map ascends by size, so the last named entry is the widest named tree this run loaded.
    if (key.first == Shape::kNamed) largest = &m;
  }
  // Null when no named tree was loaded, for example when a filter left none.
  if (largest != nullptr) {
    report("fihost memory per node (" + std::to_string(largest->nodes) + " nodes) <= 2x pugixml",
           largest->fihost / largest->pugixml, 2, "x");
  }
}

}  // namespace
}  // namespace pathbench

int main(int argc, char** argv) {
  using namespace pathbench;
  const bool quick = bench::TakeQuickFlag(argc, argv);
  // The host without its namesake cursors: the library steps through same-named siblings.
  const bool stepping = bench::TakeFlag(argc, argv, "--stepping");
  // Set before CheckAll loads any tree or runs any query.
  FIHost::OfferNamesakeCursors(!stepping);
  benchmark::Initialize(&argc, argv);
  // Arguments the library does not recognise end the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Done before any tree is loaded, so each load's heap difference excludes libxml2's globals.
  xmlInitParser();  // libxml2's globals, so that they are not counted as a tree's memory
  const Settings& settings = quick ? kQuick : kFull;
  // Filtering comes before CheckAll, so a filtered run loads and checks only trees it will time.
  const std::vector<Query> queries = SelectByFilter(MakeQueries(settings), settings);
  // A failed check exits inside Fail, so nothing is timed on engines that disagree.
  CheckAll(queries);
  std::vector<SetQuery> setQueries = MakeSetQueries(settings);
  {
    // Only the match-set queries that --benchmark_filter leaves a form of.
    std::string filter = benchmark::GetBenchmarkFilter();
    // The same rule as SelectByFilter, except that names are matched without the min_time/repeats
    // suffix.
    if (!(filter.empty() || filter == "." || filter == "all")) {
      const bool negative = filter[0] == '-';
      const std::regex pattern(negative ? filter.substr(1) : filter);
      std::vector<SetQuery> selected;
      for (SetQuery& q : setQueries) {
        bool wanted = false;
        for (SetForm form : q.Forms()) wanted |= std::regex_search(q.Name(form), pattern) != negative;
        if (wanted) selected.push_back(std::move(q));
      }
      setQueries = std::move(selected);
    }
  }
  CheckSets(setQueries);

  // The lambdas keep references into queries, so queries must not change until
  // RunSpecifiedBenchmarks returns; it is const and lives until main ends.
  for (const Query& q : queries) {
    for (Form form : kForms) {
      benchmark::RegisterBenchmark(q.Name(form).c_str(),
                                   [&q, form](benchmark::State& state) { Time(state, q, form); })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(settings.minTime)
          ->Repetitions(settings.repetitions)
          ->DisplayAggregatesOnly(true);
    }
  }
  // The same capture by reference holds for setQueries, which is not changed after this point.
  for (const SetQuery& q : setQueries) {
    for (SetForm form : q.Forms()) {
      benchmark::RegisterBenchmark(q.Name(form).c_str(),
                                   [&q, form](benchmark::State& state) { TimeSet(state, q, form); })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(settings.minTime)
          ->Repetitions(settings.repetitions)
          ->DisplayAggregatesOnly(true);
    }
  }
  // Colour only when stdout is a terminal.
  MedianCollector results(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                : benchmark::ConsoleReporter::OO_None);
  // Each benchmark loads its tree on demand through Trees().Get. Registration order follows query
  // order, so trees are swapped only when a new group starts.
  benchmark::RunSpecifiedBenchmarks(&results);
  // Frees the last tree before the tables print. The memory figures stay in the cache.
  Trees().Clear();

  PrintTable(queries, results);
  PrintSetTable(setQueries, results);
  PrintMemory(Trees());
  PrintGoals(queries, results, Trees());
  benchmark::Shutdown();
  // Called after Clear has freed the last libxml2 document and context.
  xmlCleanupParser();
  return 0;
}
