#!/usr/bin/env bash
# Runs the unit-test binaries of a plain (non-sanitizer) build under valgrind's memcheck: any
# memory error or leak fails the run. Usage:
#   scripts/valgrind-tests.sh [build-dir] [binary-name...]
# build-dir defaults to build/default; without names every tests/*_tests binary runs, one after
# another, each with its own time on standard error. GTEST_FILTER, when set, narrows the tests.
# FI_VALGRIND_QUICK=1 leaves out the tests that feed megabytes of text or a hundred thousand
# levels and more (the whole suite takes over half an hour under valgrind; those tests run under
# the address sanitizer in CI anyway).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build/default}"
shift || true

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed" >&2
  exit 2
fi
if [[ ! -d "$build_dir/tests" ]]; then
  echo "no test binaries under $build_dir/tests: build the tests first" >&2
  exit 2
fi

binaries=()
if (( $# )); then
  for name in "$@"; do binaries+=("$build_dir/tests/$name"); done
else
  while IFS= read -r b; do binaries+=("$b"); done < <(find "$build_dir/tests" -maxdepth 1 -type f -name '*_tests' -perm -u+x | sort)
fi
if (( ${#binaries[@]} == 0 )); then
  echo "no *_tests binaries in $build_dir/tests" >&2
  exit 2
fi

# Tests whose inputs are megabytes of text or very deep nesting.
big_inputs='*TenMegabyte*:*Large*:*HundredThousand*:*Huge*:*Million*:*EntityExpansion*'
big_inputs+=':*BillionLaughs*:*RepeatedLargeEntity*:*WideAndLong*:*NestingAtAndPast*'
if [[ "${FI_VALGRIND_QUICK:-0}" == 1 ]]; then
  export GTEST_FILTER="${GTEST_FILTER:-*}-$big_inputs"
fi

failed=()
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  start=$SECONDS
  # Test binaries find their data relative to the build tree; run them from there.
  # nouserintercepts: binaries that put their own operator new in place (to count or fail
  # allocations) keep it; valgrind still checks the malloc and free beneath it.
  # fair-sched: valgrind runs one thread at a time; a fair hand-over keeps a thread that loops
  # on a lock from shutting out the solver worker.
  if (cd "$build_dir/tests" && valgrind --quiet --error-exitcode=1 --fair-sched=yes --leak-check=full \
        --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
        --soname-synonyms=somalloc=nouserintercepts "./$name" --gtest_brief=1); then
    echo "== $name: clean ($((SECONDS - start)) s)" >&2
  else
    echo "== $name: FAILED ($((SECONDS - start)) s)" >&2
    failed+=("$name")
  fi
done

if (( ${#failed[@]} )); then
  echo "valgrind found errors in: ${failed[*]}" >&2
  exit 1
fi
echo "valgrind: ${#binaries[@]} test binaries clean" >&2
