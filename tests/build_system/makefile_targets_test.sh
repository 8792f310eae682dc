#!/usr/bin/env bash
# Every target the Makefile declares has a rule of its own, so that no 'make NAME'
# of a declared name does nothing and succeeds.
#   makefile_targets_test.sh SOURCE_DIR
set -euo pipefail
makefile=$1/Makefile
declared=$(sed -n 's/^\.PHONY: *//p' "$makefile")
if [[ -z $declared ]]; then
  echo "FAIL: $makefile declares no targets"
  exit 1
fi
failed=0
for target in $declared; do
  if ! grep -qE "^$target:" "$makefile"; then
    echo "FAIL: make $target is declared without a rule"
    failed=1
  fi
done
exit $failed
