#!/usr/bin/env bash
# Checks that an installed tree works on its own: installs a build to a temporary prefix, runs
# the installed fiq on the example model, builds the example client as an outside project with
# find_package(FI) and runs it, then moves the prefix and runs fiq again (run paths must be
# relative). Nothing may come from LD_LIBRARY_PATH or the build tree; each program's output must
# equal that of its build-tree twin. Usage:
#   scripts/check-install.sh [build-dir]      (build/release by default; fiq and the example
#                                             client must be built there)
set -euo pipefail
cd "$(dirname "$0")/.."
unset LD_LIBRARY_PATH

build_dir="${1:-build/release}"
for program in tools/fiq/fiq examples/example_client; do
  if [[ ! -x "$build_dir/$program" ]]; then
    echo "$build_dir/$program is missing: build the project there first" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# same <what> <expected-output-file> <command...>: runs the command, reports whether it
# succeeded with the expected output.
same() {
  local what="$1" expected="$2"
  shift 2
  if "$@" >"$work/out" 2>&1 && cmp -s "$expected" "$work/out"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    diff "$expected" "$work/out" >&2 || true
    failed=1
  fi
}

model="$PWD/examples/plant.xml"
"$build_dir/tools/fiq/fiq" --all "$model" 'Units.*' >"$work/fiq.expected"
"$build_dir/examples/example_client" "$model" >"$work/client.expected"

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
same "installed fiq runs on the example model" "$work/fiq.expected" \
  "$work/prefix/bin/fiq" --all "$model" 'Units.*'

# client <what> <source-dir> <build-dir>: configures and builds an outside client project against
# the prefix. The toolchain may or may not link with --as-needed by default; the check insists on
# it, so that the installed libraries must find their own dependencies.
client() {
  local what="$1" source="$2" build="$3"
  if cmake -S "$source" -B "$build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed >"$build.log" 2>&1 &&
     cmake --build "$build" >>"$build.log" 2>&1; then
    return 0
  fi
  echo "FAILED: $what does not build" >&2
  cat "$build.log" >&2
  failed=1
  return 1
}

if client "example client" examples "$work/client"; then
  same "example client built with find_package(FI) runs" "$work/client.expected" \
    "$work/client/example_client" "$model"
fi

# A client that calls nothing of XelUtils itself: linked --as-needed it does not list XelUtils,
# which the installed libraries must then find on their own.
mkdir -p "$work/minimal"
cat >"$work/minimal/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(MinimalClient LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(FI REQUIRED)
add_executable(minimal_client main.cpp)
target_link_libraries(minimal_client PRIVATE FI::fi FI::fihost)
CMAKE
cat >"$work/minimal/main.cpp" <<'CPP'
#include <cstdio>
#include <string>

#include "FI.h"
#include "FIHost.h"

int main(int argc, char** argv) {
  std::string error;
  auto model = FIHost::LoadModelFile(argc > 1 ? argv[1] : "", error);
  if (!model) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  FIIterator* at = CreateBaseFIIterator(model->Root(), false);
  char path[256] = "(not found)";
  if (at->MoveTo(std::string("Units.Reactor"))) at->GetPath(path, sizeof path);
  std::printf("%s\n", path);
  DeleteFIIterator(at);
  return 0;
}
CPP
echo "Plant.Units.Reactor" >"$work/minimal.expected"
if client "client without XelUtils calls" "$work/minimal" "$work/minimal-build"; then
  if readelf -d "$work/minimal-build/minimal_client" | grep -q 'libXelUtils'; then
    echo "FAILED: the client without XelUtils calls lists libXelUtils: it checks nothing" >&2
    failed=1
  fi
  same "client without XelUtils calls runs" "$work/minimal.expected" \
    "$work/minimal-build/minimal_client" "$model"
fi

mv "$work/prefix" "$work/moved"
same "installed fiq runs after its prefix moved" "$work/fiq.expected" \
  "$work/moved/bin/fiq" --all "$model" 'Units.*'

exit "$failed"
