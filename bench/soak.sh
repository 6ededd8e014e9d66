#!/usr/bin/env bash
# Soak: N rounds of entering the game and changing server on one launcher process
# (bench/soak_rounds.cpp), with the demo login server answering the game address.
#   bench/soak.sh <build-dir> [rounds]      (default 50)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench/soak.sh <build-dir> [rounds]}" && pwd)
rounds=${2:-50}
soak=$build/bench/soak_rounds.exe
[ -f "$soak" ] || { echo "no $soak: build the Windows tree first" >&2; exit 1; }

started=
if [ ! -s "$build/wine-display" ]; then
  bash "$here/../tools/wine-bench.sh" up "$build"
  started=1
fi
url=$(sed -n 's/^LAUNCHER_LOGIN_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $url =~ ^http://127\.0\.0\.1:([0-9]+)/client$ ]] || { echo "needs a loopback login address, not $url" >&2; exit 1; }
port=${BASH_REMATCH[1]}
python3 "$here/../tools/demo_server.py" --port "$port" --quiet &
server=$!
trap 'kill $server 2>/dev/null; [ -n "$started" ] && bash "$here/../tools/wine-bench.sh" down "$build"' EXIT
sleep 1
"$build/wine-run" "$soak" "http://127.0.0.1:$port/game?server=1&client=1" "$rounds" | grep -v '^Could not find Wine Gecko'
