#!/usr/bin/env bash
# The long soak: tanrok-soak for N steps (default a million) with a seed (default
# 1; any seed reproduces its run exactly). Prints the counts and the resident
# memory at the start and the end; exits non-zero when an invariant broke.
#   tools/soak/run-soak.sh [--build DIR] [--steps N] [--seed S]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
steps=1000000
seed=1
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "run-soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
exe=$build/tools/soak/tanrok-soak
if [[ ! -x $exe ]]; then
  echo "run-soak: $exe is not built" >&2
  exit 1
fi
/usr/bin/time -f "run-soak: %e s, peak resident %M KiB" "$exe" --steps "$steps" --seed "$seed"
