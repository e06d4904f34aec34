// The cost of fi.hpp over the library's interfaces: the path benchmark's queries, and queries
// that match every child, answered by a range over matches (Node::select) and by the hand-written
// loop it stands for (parse, clone the start, MoveTo, then MatchNextStep until it fails), on the
// same in-memory model. Both parse the path on every run, as a client passing a string does.
//
//   ApiBench [Google Benchmark flags]
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FI.h"
#include "PathBenchTree.h"
#include "fi.hpp"

namespace {

using pathbench::Shape;

struct Query {
  const char* name;
  Shape shape;
  std::size_t size;
  std::string path;
  std::size_t matches;
};

std::vector<Query> Queries() {
  std::vector<Query> queries;
  for (std::size_t n : {100u, 1000u, 10000u}) {
    const std::string last = std::to_string(n - 1);
    queries.push_back({"Q1-last-by-name", Shape::kNamed, n, "S" + last, 1});
    queries.push_back({"Q2-kth-same-named", Shape::kStream, n, "Stream#" + last, 1});
    queries.push_back({"Q3-child-value", Shape::kStream, n,
                       "Stream[T=" + pathbench::TemperatureOf(n - 1) + "]", 1});
    queries.push_back({"Q4-own-attribute", Shape::kNamed, n,
                       "*[(type)=" + pathbench::TypeOf(n - 1) + "]", 1});
    queries.push_back({"all-same-named", Shape::kStream, n, "Stream", n});
    queries.push_back({"all-by-condition", Shape::kStream, n, "Stream[F=7]", n / 50});
  }
  for (std::size_t d : {10u, 100u}) {
    std::string chain = "C";
    for (std::size_t i = 1; i < d; ++i) chain += ".C";
    queries.push_back({"Q5-down-a-chain", Shape::kChain, d, chain, 1});
  }
  return queries;
}

// One model per tree, kept for the whole run (the trees are small).
const fi::Model& ModelOf(Shape shape, std::size_t size) {
  static std::vector<std::pair<std::pair<Shape, std::size_t>, fi::Model>> models;
  for (const auto& entry : models) {
    if (entry.first == std::make_pair(shape, size)) return entry.second;
  }
  models.emplace_back(std::make_pair(shape, size),
                      fi::Model::load(pathbench::ToModelDocument(pathbench::MakeTree(shape, size))));
  return models.back().second;
}

std::size_t HandLoop(FIIterator& start, const std::string& path) {
  FIParser parser{FIAttribute(path)};
  FIAttribute error;
  FIPath* parsed = parser.CreatePath(error);
  FIPath* last = parsed;
  while (last->GetNext() != nullptr) last = last->GetNext();
  FIIterator* at = start.Clone();
  std::size_t count = 0;
  if (at->MoveTo(parsed)) {
    do {
      ++count;
    } while (at->MatchNextStep(last));
  }
  DeleteFIIterator(at);
  DeleteFIPath(parsed);
  return count;
}

std::size_t Range(const fi::Node& start, const std::string& path) {
  std::size_t count = 0;
  for (const fi::Node& match : start.select(path)) {
    benchmark::DoNotOptimize(&match);
    ++count;
  }
  return count;
}

void Register(const Query& query) {
  const std::string suffix = std::string(query.name) + "/" + pathbench::ShapeName(query.shape) +
                             "/" + std::to_string(query.size);
  benchmark::RegisterBenchmark(("hand-loop/" + suffix).c_str(), [query](benchmark::State& state) {
    const fi::Node root = ModelOf(query.shape, query.size).root();
    if (HandLoop(*root.raw(), query.path) != query.matches) state.SkipWithError("wrong count");
    for (auto _ : state) benchmark::DoNotOptimize(HandLoop(*root.raw(), query.path));
  });
  benchmark::RegisterBenchmark(("range/" + suffix).c_str(), [query](benchmark::State& state) {
    const fi::Node root = ModelOf(query.shape, query.size).root();
    if (Range(root, query.path) != query.matches) state.SkipWithError("wrong count");
    for (auto _ : state) benchmark::DoNotOptimize(Range(root, query.path));
  });
}

}  // namespace

int main(int argc, char** argv) {
  for (const Query& query : Queries()) Register(query);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
