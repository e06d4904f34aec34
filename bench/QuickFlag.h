// The benchmarks' own command-line flag: "--quick" asks for the small sizes that CI runs.
#pragma once

#include <cstring>

namespace bench {

/// Takes every "--quick" out of argv (so that Google Benchmark does not see it) and says whether
/// there was one.
inline bool TakeQuickFlag(int& argc, char** argv) {
  bool quick = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return quick;
}

}  // namespace bench
