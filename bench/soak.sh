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
# The demo server listens on a port of this run's own, and the soak runs a copy of the
# program whose compiled login address points there (tools/login_port.py).
tmp=$(mktemp -d)
server=
trap 'kill $server 2>/dev/null; rm -rf "$tmp"; [ -n "$started" ] && bash "$here/../tools/wine-bench.sh" down "$build"' EXIT
for _ in 1 2 3 4 5; do
  port=$(python3 "$here/../tools/login_port.py" pick "$url")
  python3 "$here/../tools/demo_server.py" --port "$port" 2>"$tmp/server.log" &
  server=$!
  until grep -q 'login page at' "$tmp/server.log" || ! kill -0 $server 2>/dev/null; do sleep 0.05; done
  grep -q 'login page at' "$tmp/server.log" && break
done
grep -q 'login page at' "$tmp/server.log" || { echo "the demo server did not start: $(cat "$tmp/server.log")" >&2; exit 1; }
python3 "$here/../tools/login_port.py" copy "$soak" "$url" "$port" "$tmp/soak_rounds.exe"
soak=$tmp/soak_rounds.exe
"$build/wine-run" "$soak" "http://127.0.0.1:$port/game?server=1&client=1" "$rounds" | grep -v '^Could not find Wine Gecko'
