#!/usr/bin/env bash
# Runs every test from nothing: installs what is missing, builds the native and the
# Windows trees (g++, and clang as a second compiler), runs the native tests, the
# Windows tests under Wine and the end-to-end tests of the shipped executable, and
# prints one closing line.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh || { echo "dependency set-up failed"; exit 1; }
echo "== dependencies ready after ${SECONDS} s"

failed=0
failed_steps=()
# Each step's own time follows it, so that a slow CI run shows where its time went.
run() {
  local started=$SECONDS
  echo "== $*"
  "$@" || { failed=1; failed_steps+=("$*"); }
  echo "== $(($SECONDS - started)) s: $*"
}

run cmake --preset native >/dev/null
run cmake --build --preset native
run ctest --preset native --output-junit "$PWD/build/native/junit.xml"

run cmake --preset windows >/dev/null
run cmake --build --preset windows
run cmake --preset windows-x64 >/dev/null
run cmake --build --preset windows-x64
# The second compiler: the product and the Windows tests with clang, built only (the
# tests run from the g++ tree).
run cmake --preset windows-clang >/dev/null
run cmake --build --preset windows-clang

bash tools/wine-bench.sh up build/windows || { echo "wine bench failed to start"; exit 1; }
trap 'bash tools/wine-bench.sh down build/windows' EXIT
run ctest --preset windows --output-junit "$PWD/build/windows/junit.xml"

# One closing line over all CTest runs.
python3 tools/summarize-ctest.py build/native/junit.xml build/windows/junit.xml
echo "== all steps took ${SECONDS} s"
for step in "${failed_steps[@]}"; do echo "step failed: $step"; done
[ $failed = 0 ]
