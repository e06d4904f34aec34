// Process-wide instance counters and their debug prints. The counters are diagnostic: they start
// at zero when the library loads and nothing in the library changes them.
#include <cstdio>

#include "FIFoundation.h"

namespace {

struct CounterPair {
  const char* label;
  int count;
  int total;
};

CounterPair counters[] = {
    {"FIIterator", 0, 0},
    {"FICollectionBase", 0, 0},
    {"FICollectionIteratorBase", 0, 0},
    {"FICollectionElement", 0, 0},
    {"FIAppContext", 0, 0},
};

constexpr std::size_t kLineSize = 256;
constexpr unsigned kMaxIndent = 11;  // the indentation buffer holds 12 bytes with its zero

// Formats one counter line into a 256-byte buffer (a longer line is cut) and writes it.
void PrintLine(const char* indent, const char* label, const CounterPair& pair) {
  char line[kLineSize];
  int written = std::snprintf(line, sizeof line, " %s %s: count: %d, total: %d\n", indent,
                              label ? label : "", pair.count, pair.total);
  // A cut line still ends with a line feed so that the next print starts on a line of its own.
  if (written >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
  FI::OutputDebugText(line);
}

}  // namespace

extern "C" void IterPrint() {
  for (const CounterPair& pair : counters) PrintLine("", pair.label, pair);
}

extern "C" void FIBPrint(const char* label, unsigned indent) {
  char blanks[kMaxIndent + 1];
  unsigned n = indent > kMaxIndent ? kMaxIndent : indent;  // clamp rather than overflow
  for (unsigned i = 0; i < n; ++i) blanks[i] = ' ';
  blanks[n] = '\0';
  PrintLine(blanks, label, counters[0]);
}
