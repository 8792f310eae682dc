#!/usr/bin/env bash
# silent.sh COMMAND ARGS...: passes when COMMAND succeeds and says nothing at all
# (desktop-file-validate prints its warnings and hints but succeeds with them).
set -uo pipefail
out=$("$@" 2>&1)
status=$?
if [[ $status -ne 0 || -n $out ]]; then
    printf '%s\n' "$out" >&2
    echo "$1 ended with status $status" >&2
    exit 1
fi
