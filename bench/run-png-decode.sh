#!/usr/bin/env bash
# Decode benchmark under Wine: the launcher's PNG decoder alone on the login face
# (bench/png_decode_bench.cpp), median and fastest of N decodes in one process.
#
#   bench/run-png-decode.sh <build-dir> [runs] [file.png]     default 31 runs of res/art/png/login_face.png
#
# Uses the build's Wine bench (tools/wine-bench.sh); starts it if it is not up and then
# stops it again at the end. Report only: no target is checked here.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/run-png-decode.sh <build-dir> [runs] [file.png]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
runs=${2:-31}
file=$(realpath "${3:-$repo/res/art/png/login_face.png}")
exe=$build/bench/png_decode_bench.exe
[ -f "$exe" ] || { echo "missing $exe; build it with: cmake --build $1 --target bench_png_decode" >&2; exit 2; }
started=
if ! { [ -s "$build/xvfb.pid" ] && kill -0 "$(cat "$build/xvfb.pid")" 2>/dev/null; }; then
  bash "$repo/tools/wine-bench.sh" up "$build" || exit 1
  started=1
fi
echo "  machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/wine-run" "$exe" "Z:${file//\//\\}" "$runs"
status=$?
[ -n "$started" ] && bash "$repo/tools/wine-bench.sh" down "$build"
exit $status
