#!/usr/bin/env bash
# The Wine test bench of one build directory.
#   wine-bench.sh up <build-dir>     make the prefix (once), start Xvfb and a persistent wineserver
#   wine-bench.sh down <build-dir>   stop what "up" started, and nothing else
#   wine-bench.sh env <build-dir>    print the environment for running programs by hand
# The prefix lives in <build-dir>/wineprefix, the display number in <build-dir>/wine-display.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}
build=$(mkdir -p "${2:?usage: wine-bench.sh up|down|env <build-dir>}" && cd "$2" && pwd)
prefix=$build/wineprefix

wine_env() {
  export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
}

import_settings() {
  # regedit reads Unicode only from a UTF-16 file with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/wine-prefix.reg"; } >"$prefix/drive_c/bench.reg"
  DISPLAY= wine regedit /S 'C:\bench.reg' >/dev/null 2>&1 || true
}

make_prefix() {
  local settings
  settings=$(sha256sum "$here/wine-prefix.reg" | cut -d' ' -f1)
  if [ -f "$prefix/.bench-ready" ]; then
    # An older prefix gets settings that changed since it was made.
    if [ "$(cat "$prefix/.bench-ready")" != "$settings" ]; then
      wine_env
      import_settings
      echo "$settings" >"$prefix/.bench-ready"
    fi
    return 0
  fi
  rm -rf "$prefix"
  wine_env
  # Created without a display on purpose: nothing in wineboot needs one.
  DISPLAY= wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$prefix/drive_c/windows/Fonts/"
  import_settings
  wineserver -w
  echo "$settings" >"$prefix/.bench-ready"
}

up() {
  make_prefix
  if [ -s "$build/xvfb.pid" ] && kill -0 "$(cat "$build/xvfb.pid")" 2>/dev/null; then
    return 0
  fi
  # Xvfb picks a free display itself and writes its number to the file: display
  # numbers are shared by every X server on the machine, so guessing can collide.
  : >"$build/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$build/xvfb.display" >"$build/xvfb.log" 2>&1 &
  echo $! >"$build/xvfb.pid"
  local n=
  for _ in $(seq 100); do
    n=$(tr -d '[:space:]' <"$build/xvfb.display")
    [ -n "$n" ] && break
    sleep 0.1
  done
  if [ -z "$n" ] || ! DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
    echo "wine-bench: the virtual X display did not come up (see $build/xvfb.log)" >&2
    kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
    rm -f "$build/xvfb.pid"
    return 1
  fi
  echo ":$n" >"$build/wine-display"
  wine_env
  export DISPLAY=":$n"
  wineserver -p
}

down() {
  wine_env
  # -k does not wait: a wineserver still ending would take the next "up"'s programs.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -s "$build/xvfb.pid" ]; then
    kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
    rm -f "$build/xvfb.pid"
  fi
  rm -f "$build/wine-display"
}

case $cmd in
  up) up ;;
  down) down ;;
  env)
    echo "export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d"
    [ -s "$build/wine-display" ] && echo "export DISPLAY=$(cat "$build/wine-display")"
    ;;
  *) echo "usage: wine-bench.sh up|down|env <build-dir>" >&2; exit 2 ;;
esac
