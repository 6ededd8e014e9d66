#!/usr/bin/env bash
# Game window benchmark under Wine: creating and showing the game window against creating
# and showing a bare modeless dialog that hosts the same WebBrowser control, measured in
# one process (bench/game_window_bench.cpp), reported as the ratio of the medians.
#
#   bench/run-game-window.sh <build-dir> [runs]            default 15 runs of each
#   bench/run-game-window.sh <build-dir> <runs> profile    and the median time of each step
#   bench/run-game-window.sh <build-dir> shots <dir>       screenshots of the three modes
#
# Uses the build's Wine bench (tools/wine-bench.sh); starts it if it is not up and then
# stops it again at the end. Report only: no target is checked here.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/run-game-window.sh <build-dir> [runs [profile] | shots <dir>]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
shift
started=
if ! { [ -s "$build/xvfb.pid" ] && kill -0 "$(cat "$build/xvfb.pid")" 2>/dev/null; }; then
  bash "$repo/tools/wine-bench.sh" up "$build" || exit 1
  started=1
fi
if [ "${1:-}" = shots ]; then
  out=$(mkdir -p "${2:?shots needs a folder}" && cd "$2" && pwd)
  "$build/wine-run" "$build/bench/game_window_bench.exe" shots "Z:${out//\//\\}"
  status=$?
  for f in "$out"/*.bmp; do
    command -v convert >/dev/null && convert "$f" "${f%.bmp}.png" && rm -f "$f"
  done
else
  "$build/wine-run" "$build/bench/game_window_bench.exe" "${1:-15}" ${2:+"$2"}
  status=$?
fi
[ -n "$started" ] && bash "$repo/tools/wine-bench.sh" down "$build"
exit $status
