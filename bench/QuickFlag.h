// The benchmarks' own command-line flag: "--quick" asks for the small sizes that CI runs.
#pragma once

#include <cstring>

namespace bench {

/// Takes every occurrence of flag out of argv (so that Google Benchmark does not see it) and
/// says whether there was one.
inline bool TakeFlag(int& argc, char** argv, const char* flag) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

/// Takes every "--quick" out of argv and says whether there was one.
inline bool TakeQuickFlag(int& argc, char** argv) { return TakeFlag(argc, argv, "--quick"); }

}  // namespace bench
