# Helpers for the scripts that walk the whole road from login to exit on the road
# launcher (the launcher that follows a game link once its login window is up).
# Sourced after lib.sh.

# geometry <window-id>: prints "x y width height" of the X window on the screen.
geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
        END {print x, y, w, h}'
}

# window_sized <title> <width> <height>: id of the visible launcher window of that name
# and size, or nothing.
window_sized() {
    local id
    for id in $(find_windows "$1"); do
        read -r _ _ w h <<<"$(geometry "$id")"
        [ "$w" = "$2" ] && [ "$h" = "$3" ] && { echo "$id"; return 0; }
    done
    return 1
}

# wait_for <seconds> <description> <command...>: runs the command until it succeeds.
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000)) what=$2
    shift 2
    until "$@" >/dev/null 2>&1; do
        kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher ended while waiting for: $what"
        [ "$(now_ms)" -lt "$deadline" ] || fail "timed out waiting for: $what"
        sleep 0.1
    done
}

# pixel <x> <y>: the screen's colour there as "r,g,b".
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*(\([0-9]*,[0-9]*,[0-9]*\).*/\1/p' | head -1; }

# click_at <x> <y>: a real left click at that screen point.
click_at() {
    xdotool mousemove --sync "$1" "$2" >/dev/null 2>&1
    sleep 0.15
    xdotool click 1 >/dev/null 2>&1
}

# key <keysym>: a real key stroke to whatever has the keyboard focus.
key() { xdotool key "$1" >/dev/null 2>&1; }

# start_demo_server: the demo login server on a free loopback port of this test's own.
# Sets SERVER_LOG, SERVER_BASE (scheme, host and port) and LOGIN_PORT.
start_demo_server() {
    SERVER_LOG=$E2E_TMP/demo_server.log
    start_on_free_port "$SERVER_LOG" 'login page at' \
        python3 "$REPO_DIR/tools/demo_server.py" --host 127.0.0.1 --port
    SERVER_BASE=http://127.0.0.1:$LOGIN_PORT
}

# start_road <game address...>: the test's copy of the road launcher, following these
# links in turn.
start_road() {
    local road="$BUILD_DIR/tests/e2e/road_launcher.exe"
    [ -f "$road" ] || fail "no $road (built with the Windows tree)"
    launcher_copy "$road"
    wine "$COPY" "$@" >"$E2E_TMP/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    track "$LAUNCHER_PID"
    log "started road_launcher (pid $LAUNCHER_PID)"
}

# server_saw <request line part>: the demo server logged that request.
server_saw() { grep -qF "\"GET $1" "$SERVER_LOG"; }
