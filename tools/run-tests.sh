#!/usr/bin/env bash
# Every test, in the order 'make test' runs them: the normal build's tests, then
# the same tests built with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
asan_build=${ASAN_BUILD:-build-asan}
werror=${WERROR:-OFF}
jobs=${JOBS:-$(nproc)}

echo "== tests ($build)"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== sanitizer build ($asan_build)"
# Configured every time, like build/, so that an older folder takes this run's
# settings (CI's warnings as errors among them).
cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANROK_SANITIZE=ON \
  -DTANROK_TESTS=ON -DTANROK_BENCH=OFF -DTANROK_WERROR="$werror" >/dev/null
cmake --build "$asan_build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
echo "== tests ($asan_build)"
ctest --test-dir "$asan_build" --output-on-failure -j "$jobs"

echo "== fuzz targets, short runs"
# Without the suppressions exported above: the targets carry their own.
LSAN_OPTIONS= bash tools/run-fuzz.sh --seconds "${FUZZ_SECONDS:-5}"
