// Loading a model document: the host's LoadModel (from text in memory) and LoadModelFile against a
// bare expat parse of the same bytes (handlers that only count) and pugixml's load_file, in one
// run on one generated document. Each reports its time and its peak heap (every malloc of the
// process is counted, so expat's and pugixml's own allocations are too), then a table of ratios
// against the bare parse and pugixml, and the goals they meet.
//
//   LoadBench            the document of 1,000,000 nodes (about 43 MB)
//   LoadBench --quick    a document of 20,000 nodes, for CI
// Google Benchmark's own flags (--benchmark_filter=...) work in both modes.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include "QuickFlag.h"
#include "FIHost.h"

// Every heap block of the process goes through these, so the peak covers the C and C++ heaps of
// all three loaders alike.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
}

namespace heap {

std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void Grew(void* memory) {
  if (memory == nullptr) return;
  const auto size = static_cast<long long>(malloc_usable_size(memory));
  const long long now = g_current.fetch_add(size, std::memory_order_relaxed) + size;
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void Shrinks(void* memory) {
  if (memory == nullptr) return;
  g_current.fetch_sub(static_cast<long long>(malloc_usable_size(memory)), std::memory_order_relaxed);
}

/// Starts a new peak from the heap in use now; returns that level.
long long ResetPeak() {
  const long long now = g_current.load(std::memory_order_relaxed);
  g_peak.store(now, std::memory_order_relaxed);
  return now;
}

}  // namespace heap

extern "C" {
void* malloc(std::size_t size) {
  void* memory = __libc_malloc(size);
  heap::Grew(memory);
  return memory;
}
void* calloc(std::size_t count, std::size_t size) {
  void* memory = __libc_calloc(count, size);
  heap::Grew(memory);
  return memory;
}
void* realloc(void* old, std::size_t size) {
  heap::Shrinks(old);
  void* memory = __libc_realloc(old, size);
  heap::Grew(memory != nullptr ? memory : (size == 0 ? nullptr : old));
  return memory;
}
void free(void* memory) {
  heap::Shrinks(memory);
  __libc_free(memory);
}
void* memalign(std::size_t alignment, std::size_t size) {
  void* memory = __libc_memalign(alignment, size);
  heap::Grew(memory);
  return memory;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* memory = memalign(alignment, size);
  if (memory == nullptr) return ENOMEM;
  *out = memory;
  return 0;
}
}

namespace {

/// The generated document: units of 1,000 nodes, each node with a value and a unit, one in ten
/// with a child of its own, so that the tree has three levels below the root.
std::string ModelDocument(std::size_t nodes) {
  std::string text = "<Model name=\"Plant\" version=\"1\">\n";
  text.reserve(nodes * 44 + 64);
  std::size_t made = 0;
  for (std::size_t unit = 0; made < nodes; ++unit) {
    text += "<Node name=\"Unit" + std::to_string(unit) + "\">\n";
    ++made;
    for (std::size_t i = 0; i < 999 && made < nodes; ++i) {
      const std::string n = std::to_string(i);
      if (i % 10 == 9 && made + 1 < nodes) {
        text += " <Node name=\"S" + n + "\" value=\"" + n + ".5\" unit=\"kg\"><Node name=\"T\" value=\"" +
                n + "\"/></Node>\n";
        made += 2;
      } else {
        text += " <Node name=\"S" + n + "\" value=\"" + n + ".5\" unit=\"kg\"/>\n";
        ++made;
      }
    }
    text += "</Node>\n";
  }
  return text + "</Model>\n";
}

struct Document {
  std::size_t nodes = 0;
  std::string text;
  std::string path;
};

Document& TheDocument() {
  static Document document;
  return document;
}

struct Counts {
  long long elements = 0;
  long long attributes = 0;
  long long textBytes = 0;
};

void XMLCALL CountStart(void* data, const XML_Char*, const XML_Char** atts) {
  auto* counts = static_cast<Counts*>(data);
  ++counts->elements;
  for (const XML_Char** a = atts; *a != nullptr; a += 2) ++counts->attributes;
}
void XMLCALL CountEnd(void*, const XML_Char*) {}
void XMLCALL CountText(void* data, const XML_Char*, int length) {
  static_cast<Counts*>(data)->textBytes += length;
}

enum class Loader { kHostText, kHostFile, kExpat, kPugiFile };

const char* LoaderName(Loader loader) {
  switch (loader) {
    case Loader::kHostText: return "host-LoadModel";
    case Loader::kHostFile: return "host-LoadModelFile";
    case Loader::kExpat: return "expat-counting";
    case Loader::kPugiFile: return "pugixml-load_file";
  }
  return "?";
}

/// One load; returns the number of elements it saw (nodes for the host), 0 on failure.
long long LoadOnce(Loader loader, const Document& document) {
  switch (loader) {
    case Loader::kHostText:
    case Loader::kHostFile: {
      std::string error;
      std::unique_ptr<FIHost::Model> model =
          loader == Loader::kHostText ? FIHost::LoadModel(document.text, error)
                                      : FIHost::LoadModelFile(document.path, error);
      if (!model) return 0;
      // The heap the model keeps counts while it is alive: measured before it goes.
      benchmark::DoNotOptimize(model->Root());
      return static_cast<long long>(document.nodes);
    }
    case Loader::kExpat: {
      XML_Parser parser = XML_ParserCreate("ISO-8859-1");
      Counts counts;
      XML_SetUserData(parser, &counts);
      XML_SetElementHandler(parser, CountStart, CountEnd);
      XML_SetCharacterDataHandler(parser, CountText);
      const bool ok = XML_Parse(parser, document.text.data(), static_cast<int>(document.text.size()),
                                1) == XML_STATUS_OK;
      XML_ParserFree(parser);
      return ok ? counts.elements - 1 : 0;  // <Model> is the root node, counted with the rest
    }
    case Loader::kPugiFile: {
      pugi::xml_document doc;
      const pugi::xml_parse_result result = doc.load_file(document.path.c_str());
      if (!result) return 0;
      benchmark::DoNotOptimize(doc.first_child());
      return static_cast<long long>(document.nodes);
    }
  }
  return 0;
}

struct Figures {
  double seconds = 0;
  double peakMB = 0;
};
std::map<Loader, Figures>& Results() {
  static std::map<Loader, Figures> results;
  return results;
}

void TimeLoad(benchmark::State& state, Loader loader) {
  const Document& document = TheDocument();
  long long peak = 0;
  for (auto _ : state) {
    const long long base = heap::ResetPeak();
    const long long seen = LoadOnce(loader, document);
    peak = std::max(peak, heap::g_peak.load(std::memory_order_relaxed) - base);
    if (seen != static_cast<long long>(document.nodes)) {
      state.SkipWithError("the load failed or saw another number of nodes");
      break;
    }
  }
  const double peakMB = static_cast<double>(peak) / (1 << 20);
  state.counters["peak_MB"] = peakMB;
  state.counters["doc_MB"] = static_cast<double>(document.text.size()) / (1 << 20);
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(document.text.size()));
  // The table uses CPU time (each load runs on one thread): wall times vary with the machine's load.
  Results()[loader].peakMB = peakMB;  // the time comes from the reporter
}

/// Keeps each run's mean time per iteration for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      for (Loader loader : {Loader::kHostText, Loader::kHostFile, Loader::kExpat, Loader::kPugiFile}) {
        if (run.run_name.function_name == std::string("Load/") + LoaderName(loader) &&
            run.iterations > 0 && !run.error_occurred) {
          Results()[loader].seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void PrintTable() {
  const auto& results = Results();
  auto at = [&](Loader loader) {
    auto it = results.find(loader);
    return it != results.end() ? it->second : Figures{};
  };
  const Figures expat = at(Loader::kExpat);
  const Figures pugi = at(Loader::kPugiFile);
  std::printf("\nLoading %zu nodes (%.1f MB):\n", TheDocument().nodes,
              static_cast<double>(TheDocument().text.size()) / (1 << 20));
  std::printf("%-20s %10s %10s %12s %14s\n", "loader", "seconds", "peak MB", "time/expat",
              "heap/pugixml");
  for (Loader loader : {Loader::kHostText, Loader::kHostFile, Loader::kExpat, Loader::kPugiFile}) {
    const Figures f = at(loader);
    if (f.seconds <= 0) continue;
    std::printf("%-20s %10.3f %10.1f %12.2f %14.2f\n", LoaderName(loader), f.seconds, f.peakMB,
                expat.seconds > 0 ? f.seconds / expat.seconds : 0.0,
                pugi.peakMB > 0 ? f.peakMB / pugi.peakMB : 0.0);
  }
  const Figures host = at(Loader::kHostFile);
  if (host.seconds > 0 && expat.seconds > 0 && pugi.peakMB > 0) {
    const double time = host.seconds / expat.seconds;
    const double memory = host.peakMB / pugi.peakMB;
    std::printf("\ngoal LoadModelFile time <= 1.5 x bare expat: %.2f %s\n", time,
                time <= 1.5 ? "met" : "MISSED");
    std::printf("goal LoadModelFile peak heap <= pugixml's: %.2f %s\n", memory,
                memory <= 1.0 ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = bench::TakeQuickFlag(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Document& document = TheDocument();
  document.nodes = quick ? 20000 : 1000000;
  document.text = ModelDocument(document.nodes);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/LoadBench-XXXXXX";
  char* path = pattern.data();
  const int fd = mkstemp(path);
  if (fd < 0) {
    std::perror("LoadBench: temporary file");
    return 1;
  }
  close(fd);
  document.path = path;
  {
    std::ofstream out(document.path, std::ios::binary);
    out << document.text;
  }

  for (Loader loader : {Loader::kHostText, Loader::kHostFile, Loader::kExpat, Loader::kPugiFile}) {
    benchmark::RegisterBenchmark((std::string("Load/") + LoaderName(loader)).c_str(),
                                 [loader](benchmark::State& state) { TimeLoad(state, loader); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(quick ? 5 : 3);
  }
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintTable();
  std::remove(document.path.c_str());
  benchmark::Shutdown();
  return 0;
}
