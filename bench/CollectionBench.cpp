// Collections over large models: building a selection by Insert, writing and reading the backup
// text, looking every node up again after a change, and the children of a node that all carry
// one name.
//
//   CollectionBench    every benchmark at 10,000 and 100,000 selected nodes; the same-named
//                      scale runs (select one by one, an insert that every reference hears of,
//                      every reference read back)
//                      at 5,000, 10,000 and 20,000 children, whose times should grow linearly,
//                      each with the host's namesake cursors (namesakes:1) and without (:0)
// Google Benchmark's own flags (--benchmark_filter=...) apply.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"
#include "support/Holders.h"

namespace {

using testsupport::CollectionIteratorPtr;
using testsupport::CollectionPtr;
using testsupport::IteratorPtr;
using testsupport::ReferencePtr;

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

// The same-named scale runs take a second argument: 1 with the host's namesake cursors (its
// name index answers where a child stands among its namesakes), 0 with the host told to offer
// none, so that the library steps through the siblings as it does over a host without them.
class NamesakeWay {
 public:
  explicit NamesakeWay(const benchmark::State& state) {
    FIHost::OfferNamesakeCursors(state.range(1) != 0);
  }
  ~NamesakeWay() { FIHost::OfferNamesakeCursors(true); }
  NamesakeWay(const NamesakeWay&) = delete;
  NamesakeWay& operator=(const NamesakeWay&) = delete;
};

// Scale with many same-named siblings: each child of P selected one by one (Insert at the end),
// as a client selecting them in turn does.
void BM_SameNamedSelectOneByOne(benchmark::State& state) {
  const NamesakeWay way(state);
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  for (auto _ : state) {
    CollectionPtr c(CreateFICollection());
    CollectionIteratorPtr at(c->CreateIterator());
    IteratorPtr it(CreateBaseFIIterator(model.Root(), false));
    it->MoveTo("P");
    for (bool child = it->MoveToFirstChild(); child; child = it->MoveToNext()) {
      at->Insert(it.get(), 1);
    }
    state.PauseTiming();
    CheckCount(state, *c, count);
    c.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// One reference per same-named child of P, each standing on the child whose value is its index.
std::vector<ReferencePtr> ReferencesToChildren(FIHost::Model& model) {
  std::vector<ReferencePtr> references;
  IteratorPtr it(CreateBaseFIIterator(model.Root(), false));
  it->MoveTo("P");
  for (bool child = it->MoveToFirstChild(); child; child = it->MoveToNext()) {
    references.emplace_back(it->CreateReference());
  }
  return references;
}

// How many references do not read the value of the child they were made on.
int LostReferences(const std::vector<ReferencePtr>& references) {
  const FIAttribute valueName("value");
  int lost = 0;
  for (std::size_t i = 0; i < references.size(); ++i) {
    FIAttribute value;
    references[i]->GetAttribute(valueName, value);
    if (value.IsNull() || std::string(value.c_str()) != std::to_string(i)) ++lost;
  }
  return lost;
}

// One reference per same-named child; a sibling goes in front of them all: the insert with
// every reference told.
void BM_SameNamedInsertTellsReferences(benchmark::State& state) {
  const NamesakeWay way(state);
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  std::vector<ReferencePtr> references = ReferencesToChildren(model);
  FI::Entry* p = model.Find("P");
  for (auto _ : state) {
    FI::Entry* added = model.Insert(p, "<Node name=\"n\"/>", 0);
    state.PauseTiming();
    const int lost = LostReferences(references);
    model.Remove(added);
    if (lost > 0) {
      state.SkipWithError("a reference lost its node");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// As above, timing the other half: every reference reads its node's value back, finding its
// node again first.
void BM_SameNamedReferencesReadBack(benchmark::State& state) {
  const NamesakeWay way(state);
  const int count = static_cast<int>(state.range(0));
  FIHost::Model& model = SameNamedModel(count);
  std::vector<ReferencePtr> references = ReferencesToChildren(model);
  FI::Entry* p = model.Find("P");
  for (auto _ : state) {
    state.PauseTiming();
    FI::Entry* added = model.Insert(p, "<Node name=\"n\"/>", 0);
    state.ResumeTiming();
    const int lost = LostReferences(references);
    state.PauseTiming();
    model.Remove(added);
    if (lost > 0) {
      state.SkipWithError("a reference lost its node");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_BuildByInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedFromChildren)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedBackup)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedRestore)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedSelectOneByOne)
    ->ArgNames({"children", "namesakes"})
    ->ArgsProduct({{5000, 10000, 20000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedInsertTellsReferences)
    ->ArgNames({"children", "namesakes"})
    ->ArgsProduct({{5000, 10000, 20000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedReferencesReadBack)
    ->ArgNames({"children", "namesakes"})
    ->ArgsProduct({{5000, 10000, 20000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
