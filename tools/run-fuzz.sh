#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, a build folder of their own) and runs each
# one from its committed seed corpus, for a time or for a number of inputs.
#   tools/run-fuzz.sh --seconds N [--jobs J] [TARGET...]   N seconds per target
#   tools/run-fuzz.sh --runs N [--jobs J] [TARGET...]      N inputs per target in all
#   tools/run-fuzz.sh --runs N --fork F [TARGET...]        one campaign of F workers
# J processes share a target's work corpus (default 1); --runs splits N among them
# and the executed inputs are added up from their final statistics. With --fork,
# one libFuzzer process runs F worker processes (-fork=F) and counts every input
# they run against N itself; its last status line is the campaign's. Exits non-zero
# when any target finds a crash, a leak or undefined behaviour; the input that
# caused it is left in $FUZZ_BUILD/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_build=${FUZZ_BUILD:-build-fuzz}
build_jobs=${JOBS:-$(nproc)}
seconds=""
runs=""
jobs=1
fork=0
targets=()
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --fork) fork=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "run-fuzz: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [[ -z $seconds && -z $runs ]]; then seconds=10; fi
if ! [[ ${seconds:-1} =~ ^[0-9]+$ && ${runs:-1} =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ && $fork =~ ^[0-9]+$ ]]; then
  echo "run-fuzz: --seconds, --runs, --jobs and --fork take whole numbers" >&2
  exit 2
fi
if ((fork > 0 && jobs > 1)); then
  echo "run-fuzz: --fork and --jobs do not go together" >&2
  exit 2
fi

# Warnings are not errors here: the warnings gate is the normal build's compiler,
# and clang's set differs from it. fuzz/coverage_ignore.txt names the pixel loops
# left without coverage instrumentation (they keep ASan and UBSan). A build folder
# made with other flags is configured again, which rebuilds what they change.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only"
flags+=" -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignore.txt"
if [[ ! -f $fuzz_build/build.ninja ]] ||
   ! grep -qxF "CMAKE_CXX_FLAGS:STRING=$flags" "$fuzz_build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTANROK_FUZZ=ON -DTANROK_SDL=OFF -DTANROK_BENCH=OFF -DTANROK_WERROR=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
# The compiler does not track the ignore list as an input: a changed list
# rebuilds everything.
ignore_sum=$(sha1sum fuzz/coverage_ignore.txt | cut -d' ' -f1)
if [[ $(cat "$fuzz_build/coverage_ignore.sum" 2>/dev/null) != "$ignore_sum" ]]; then
  cmake --build "$fuzz_build" --target clean >/dev/null
  echo "$ignore_sum" >"$fuzz_build/coverage_ignore.sum"
fi
cmake --build "$fuzz_build" -j "$build_jobs" --target fuzz_all

# Every target by default (fuzz/CMakeLists.txt builds one for each *_fuzz.cpp).
if ((${#targets[@]} == 0)); then
  for src in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The suppressions of tools/lsan.supp are built into the targets (fuzz/CMakeLists.txt),
# so a target run here judges leaks as one started by hand.
export LSAN_OPTIONS=${LSAN_OPTIONS:-print_suppressions=0}

status=0
for t in "${targets[@]}"; do
  exe=$fuzz_build/fuzz/$t
  if [[ ! -x $exe ]]; then
    echo "run-fuzz: $t is not built" >&2
    status=1
    continue
  fi
  work=$fuzz_build/corpus/$t
  artifacts=$fuzz_build/artifacts/$t
  logs=$fuzz_build/logs/$t
  mkdir -p "$work" "$artifacts" "$logs"
  rm -f "$logs"/*.log
  seeds=()
  [[ -d fuzz/corpus/$t ]] && seeds=("fuzz/corpus/$t")
  dict=()
  [[ -f fuzz/$t.dict ]] && dict=("-dict=fuzz/$t.dict")
  limit=()
  if ((fork > 0)); then
    limit=("-fork=$fork")
    if [[ -n $runs ]]; then limit+=("-runs=$runs"); else limit+=("-max_total_time=$seconds"); fi
  elif [[ -n $runs ]]; then
    limit=("-runs=$(((runs + jobs - 1) / jobs))")
  else
    limit=("-max_total_time=$seconds")
  fi
  pids=()
  for ((j = 0; j < jobs; ++j)); do
    "$exe" "${limit[@]}" "${dict[@]}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" "$work" "${seeds[@]}" >"$logs/$j.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  if ((fork > 0)); then
    executed=$(grep -h -E '^#[0-9]+: ' "$logs/0.log" | tail -1 | sed -E 's/^#([0-9]+):.*/\1/')
    executed=${executed:-0}
  else
    executed=$(grep -h '^stat::number_of_executed_units' "$logs"/*.log | awk '{s += $2} END {print s + 0}')
  fi
  if ((failed)); then
    echo "run-fuzz: $t FAILED after $executed inputs; logs in $logs, inputs in $artifacts" >&2
    grep -h -m1 -A3 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$logs"/*.log >&2 || true
    status=1
  else
    if ((fork > 0)); then
      echo "run-fuzz: $t ok, $executed inputs ($fork workers)"
      grep -h -E '^#[0-9]+: ' "$logs/0.log" | tail -1
    else
      echo "run-fuzz: $t ok, $executed inputs ($jobs process(es))"
    fi
  fi
done
exit $status
