// Collections over large models: building a selection by Insert, writing and reading the backup
// text, looking every node up again after a change, and the children of a node that all carry
// one name.
//
//   CollectionBench    every benchmark at 10,000 and 100,000 selected nodes
// Google Benchmark's own flags (--benchmark_filter=...) apply.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"
#include "support/Holders.h"

namespace {

using testsupport::CollectionIteratorPtr;
using testsupport::CollectionPtr;
using testsupport::IteratorPtr;

constexpr int kGroupSize = 100;

std::unique_ptr<FIHost::Model> LoadOrDie(const std::string& text) {
  std::string error;
  std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(text, error);
  if (!model) throw std::runtime_error("model: " + error);
  return model;
}

// A model of about 2 * selected nodes: selected / 100 groups of 100 members, each member with
// one leaf below it. The members are the nodes selected.
FIHost::Model& GroupedModel(int selected) {
  static std::map<int, std::unique_ptr<FIHost::Model>> models;
  std::unique_ptr<FIHost::Model>& model = models[selected];
  if (!model) {
    std::string text = "<Model name=\"Plant\">";
    for (int g = 0; g < selected / kGroupSize; ++g) {
      text += "<Node name=\"Unit" + std::to_string(g) + "\">";
      for (int m = 0; m < kGroupSize; ++m) {
        text += "<Node name=\"S" + std::to_string(m) + "\" value=\"" + std::to_string(m) +
                "\"><Node name=\"T\" value=\"1\"/></Node>";
      }
      text += "</Node>";
    }
    model = LoadOrDie(text + "</Model>");
  }
  return *model;
}

// One parent with `count` children that are all named "n".
FIHost::Model& SameNamedModel(int count) {
  static std::map<int, std::unique_ptr<FIHost::Model>> models;
  std::unique_ptr<FIHost::Model>& model = models[count];
  if (!model) {
    std::string text = "<Model name=\"Plant\"><Node name=\"P\">";
    for (int i = 0; i < count; ++i) text += "<Node name=\"n\" value=\"" + std::to_string(i) + "\"/>";
    model = LoadOrDie(text + "</Node></Model>");
  }
  return *model;
}

// Selects every member of every group, in model order, each appended by Insert.
CollectionPtr SelectMembers(FIHost::Model& model) {
  CollectionPtr c(CreateFICollection());
  CollectionIteratorPtr at(c->CreateIterator());
  IteratorPtr it(CreateBaseFIIterator(model.Root(), false));
  for (bool group = it->MoveToFirstChild(); group; group = it->MoveToNext()) {
    for (bool member = it->MoveToFirstChild(); member; member = it->MoveToNext()) {
      at->Insert(it.get(), 1);
    }
    it->MoveToParent();
  }
  return c;
}

std::string BackupText(FICollection& c) {
  FIAttribute out;
  c.Backup(out);
  return out.c_str();
}

void CheckCount(benchmark::State& state, FICollection& c, int expected) {
  if (c.GetCount() != expected) state.SkipWithError("wrong number of selected nodes");
}

void BM_BuildByInsert(benchmark::State& state) {
  const int selected = static_cast<int>(state.range(0));
  FIHost::Model& model = GroupedModel(selected);
  for (auto _ : state) {
    CollectionPtr c = SelectMembers(model);
    state.PauseTiming();
    CheckCount(state, *c, selected);
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * selected);
}

void BM_Backup(benchmark::State& state) {
  const int selected = static_cast<int>(state.range(0));
  CollectionPtr c = SelectMembers(GroupedModel(selected));
  for (auto _ : state) {
    FIAttribute out;
    c->Backup(out);
    benchmark::DoNotOptimize(out.c_str());
  }
  state.SetItemsProcessed(state.iterations() * selected);
}

void BM_Restore(benchmark::State& state) {
  const int selected = static_cast<int>(state.range(0));
  FIHost::Model& model = GroupedModel(selected);
  std::string text;
  {
    CollectionPtr original = SelectMembers(model);
    text = BackupText(*original);
  }
  IteratorPtr anchor(CreateBaseFIIterator(model.Root(), false));
  for (auto _ : state) {
    CollectionPtr c(CreateFICollection());
    if (c->Restore(anchor.get(), text.c_str()) != 0) state.SkipWithError("restore failed");
    state.PauseTiming();
    CheckCount(state, *c, selected);
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * selected);
  state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
}

void BM_RefreshAfterChange(benchmark::State& state) {
  const int selected = static_cast<int>(state.range(0));
  FIHost::Model& model = GroupedModel(selected);
  CollectionPtr c = SelectMembers(model);
  FI::Entry* unit = model.Find("Unit0");
  for (auto _ : state) {
    // A new sibling in front of the first selected member, taken out again afterwards.
    state.PauseTiming();
    FI::Entry* added = model.Insert(unit, "<Node name=\"Extra\"/>", 0);
    state.ResumeTiming();
    c->Refresh();
    state.PauseTiming();
    model.Remove(added);
    state.ResumeTiming();
  }
  CheckCount(state, *c, selected);
  state.SetItemsProcessed(state.iterations() * selected);
}

void BM_SameNamedFromChildren(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  IteratorPtr parent(CreateBaseFIIterator(model.Root(), false));
  parent->MoveTo("P");
  for (auto _ : state) {
    CollectionPtr c(CreateFICollectionFromChildren(parent.get()));
    state.PauseTiming();
    CheckCount(state, *c, count);
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SameNamedBackup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  IteratorPtr parent(CreateBaseFIIterator(model.Root(), false));
  parent->MoveTo("P");
  CollectionPtr c(CreateFICollectionFromChildren(parent.get()));
  for (auto _ : state) {
    FIAttribute out;
    c->Backup(out);
    benchmark::DoNotOptimize(out.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SameNamedRestore(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  IteratorPtr anchor(CreateBaseFIIterator(model.Root(), false));
  std::string text;
  {
    IteratorPtr parent(CreateBaseFIIterator(model.Root(), false));
    parent->MoveTo("P");
    CollectionPtr original(CreateFICollectionFromChildren(parent.get()));
    text = BackupText(*original);
  }
  for (auto _ : state) {
    CollectionPtr c(CreateFICollection());
    if (c->Restore(anchor.get(), text.c_str()) != 0) state.SkipWithError("restore failed");
    state.PauseTiming();
    CheckCount(state, *c, count);
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// Every child of a node with `count` same-named children selected, then looked up again after
// a new sibling went in front of them (each element by its ordinal).
void BM_SameNamedRefresh(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  IteratorPtr parent(CreateBaseFIIterator(model.Root(), false));
  parent->MoveTo("P");
  CollectionPtr c(CreateFICollectionFromChildren(parent.get()));
  FI::Entry* p = model.Find("P");
  for (auto _ : state) {
    state.PauseTiming();
    FI::Entry* added = model.Insert(p, "<Node name=\"n\"/>", 0);
    state.ResumeTiming();
    c->Refresh();
    state.PauseTiming();
    model.Remove(added);
    state.ResumeTiming();
  }
  CheckCount(state, *c, count);
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_BuildByInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedFromChildren)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedBackup)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedRestore)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
