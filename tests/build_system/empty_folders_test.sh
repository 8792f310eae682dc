#!/usr/bin/env bash
# A folder of the tree without its sources stops the configure with a line that
# names it: a layer without a .cpp file, a test folder without a *_test.cpp file,
# a folder with sources but no CMakeLists.txt. The same project with every folder
# whole configures. Each case is a small project on cmake/TanrokLayer.cmake.
#   empty_folders_test.sh SOURCE_DIR CMAKE
set -euo pipefail
src=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# project CASE: the whole project in $work/CASE.
project() {
  local dir=$work/$1
  mkdir -p "$dir/layer" "$dir/tests/one"
  cat >"$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(probe CXX)
include($src/cmake/TanrokLayer.cmake)
enable_testing()
tanrok_layer(probe_layer DIRS \${CMAKE_SOURCE_DIR}/layer)
add_subdirectory(tests)
CMAKE
  echo 'int layer_value() { return 1; }' >"$dir/layer/value.cpp"
  echo 'tanrok_subdirectories()' >"$dir/tests/CMakeLists.txt"
  echo 'tanrok_gtest(one_tests DIR ${CMAKE_CURRENT_SOURCE_DIR} DEPS probe_layer)' >"$dir/tests/one/CMakeLists.txt"
  printf '#include <gtest/gtest.h>\nint layer_value();\nTEST(One, Value) { EXPECT_EQ(layer_value(), 1); }\n' \
    >"$dir/tests/one/one_test.cpp"
  echo "$dir"
}

# expect CASE WANT: configures, and WANT is "configures" or the error line.
expect() {
  local name=$1 want=$2 log status=0
  log=$("$cmake" -S "$work/$name" -B "$work/$name/build" 2>&1) || status=$?
  if [[ $want == configures ]]; then
    if ((status != 0)); then
      echo "FAIL $name: the configure failed:"; echo "$log"; failed=1
    else
      echo "ok $name: configures"
    fi
  elif ((status == 0)); then
    echo "FAIL $name: configured, not stopped with '$want'"; failed=1
  elif ! grep -qF -- "$want" <<<"$log"; then
    echo "FAIL $name: stopped without '$want':"; echo "$log"; failed=1
  else
    echo "ok $name: $want"
  fi
}

dir=$(project whole)
expect whole configures

dir=$(project empty_layer)
rm "$dir/layer/value.cpp"
echo '#pragma once' >"$dir/layer/value.h"
expect empty_layer "layer/ holds no .cpp file"

dir=$(project test_folder_without_tests)
mv "$dir/tests/one/one_test.cpp" "$dir/tests/one/one_helpers.cpp"
expect test_folder_without_tests "tanrok_gtest(one_tests): tests/one/ holds no *_test.cpp file"

dir=$(project folder_without_cmakelists)
mkdir "$dir/tests/two"
cp "$dir/tests/one/one_test.cpp" "$dir/tests/two/two_test.cpp"
expect folder_without_cmakelists "tests/two/ holds sources but no CMakeLists.txt"

exit $failed
