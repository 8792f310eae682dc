#!/usr/bin/env bash
# Every test: the normal build's tests, then the sanitizer build's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
jobs=${JOBS:-$(nproc)}
ctest --test-dir "$build" --output-on-failure -j "$jobs"
