#!/usr/bin/env bash
# Runs the launcher against the bundled demo login server:
#   1. installs what is missing (tools/setup-deps.sh),
#   2. configures and builds the "windows" preset (build/windows) if needed,
#   3. starts tools/demo_server.py at the build's login address, unless something
#      already answers there,
#   4. prepares the Wine bench of build/windows and starts QorviSolvane.exe under Wine:
#      on your X display if $DISPLAY is set and usable, otherwise on the bench's
#      virtual display (Xvfb).
# The demo server stops when the launcher exits. Ctrl+C ends both.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=build/windows

windows_hint() {
    cat <<'EOF'
On Windows: build with `cmake --preset windows && cmake --build --preset windows`
(mingw-w64 on the PATH), start the demo login server with `python3 tools/demo_server.py`
and run build\windows\QorviSolvane.exe; close its window to end it.
EOF
}

case "$(uname -s)" in
    MINGW* | MSYS* | CYGWIN*)
        windows_hint
        exit 0
        ;;
esac

say() { printf 'run-demo: %s\n' "$*"; }
die() {
    printf 'run-demo: %s\n' "$*" >&2
    exit 1
}

bash tools/setup-deps.sh || die "installing the dependencies failed"

if [ ! -f "$build/build.ninja" ]; then
    say "configuring $build"
    cmake --preset windows >/dev/null || die "configuring the windows preset failed"
fi
say "building QorviSolvane.exe"
cmake --build --preset windows --target QorviSolvane || die "the build failed"
exe=$repo/$build/QorviSolvane.exe

server_pid=
launcher_pid=
bench_started=0
cleanup() {
    if [ -n "$launcher_pid" ] && kill -0 "$launcher_pid" 2>/dev/null; then
        kill "$launcher_pid" 2>/dev/null
        wait "$launcher_pid" 2>/dev/null
    fi
    if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
        say "stopping the demo server"
        kill -TERM "$server_pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    [ $bench_started = 1 ] && bash tools/wine-bench.sh down "$build"
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The login address is fixed at build time.
url=$(sed -n 's/^LAUNCHER_LOGIN_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
answers() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }
if [[ $url =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/client$ ]]; then
    port=${BASH_REMATCH[2]}
    if answers 127.0.0.1 "$port"; then
        say "something already answers on 127.0.0.1:$port; using it as the login server"
    else
        python3 tools/demo_server.py --host 127.0.0.1 --port "$port" &
        server_pid=$!
        for _ in $(seq 100); do
            answers 127.0.0.1 "$port" && break
            kill -0 "$server_pid" 2>/dev/null || die "the demo server did not start"
            sleep 0.1
        done
        answers 127.0.0.1 "$port" || die "the demo server does not answer on 127.0.0.1:$port"
    fi
else
    say "the build's login page is $url; no demo server is started for it"
fi

if ! { [ -s "$build/xvfb.pid" ] && kill -0 "$(cat "$build/xvfb.pid")" 2>/dev/null; }; then
    say "preparing the Wine bench of $build (the first time takes a while)"
    bash tools/wine-bench.sh up "$build" || die "the Wine bench did not start"
    bench_started=1
fi
user_display=${DISPLAY:-}
eval "$(bash tools/wine-bench.sh env "$build")"
bench_display=$DISPLAY
if [ -n "$user_display" ] && xdpyinfo -display "$user_display" >/dev/null 2>&1; then
    export DISPLAY=$user_display
    say "starting the launcher on your display $DISPLAY"
else
    say "no usable X display of yours; starting the launcher on the virtual display $bench_display"
    cat <<EOF
  screenshot: DISPLAY=$bench_display import -window root /tmp/qorvisolvane.png
  stop:       press Ctrl+C here, or close the window:
              DISPLAY=$bench_display xdotool key --window \$(DISPLAY=$bench_display xdotool search --name '^QorviSolvane\$') alt+F4
EOF
fi
windows_hint | sed 's/^/  /'

wine "$exe" &
launcher_pid=$!
wait "$launcher_pid"
status=$?
launcher_pid=
say "the launcher exited with status $status"
