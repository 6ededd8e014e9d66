# Shared helpers of the end-to-end tests: the shipped executable is started under
# the build's Wine bench and driven from outside with xdotool.
# Sourced by each test script, which is called as
#   bash <script> <path of QorviSolvane.exe> <build directory>
# Every wait has a deadline; everything a test starts is ended by the EXIT trap.
# A test of an exit path ends with wait_exit and checks EXIT_STATUS.

set -uo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO_DIR=$(cd "$E2E_DIR/../.." && pwd)
E2E_NAME=$(basename "$0" .sh)

# The product's window title (login window).
LAUNCHER_TITLE=QorviSolvane

_e2e_pids=()
_e2e_tmp=

log() { printf '[%s] %s\n' "$E2E_NAME" "$*"; }
fail() {
    printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*" >&2
    exit 1
}

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

_e2e_cleanup() {
    local pid
    for pid in "${_e2e_pids[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            # Bounded: a process that ignores SIGTERM gets SIGKILL after two seconds.
            for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            kill -9 "$pid" 2>/dev/null
        fi
        wait "$pid" 2>/dev/null
    done
    [ -n "$_e2e_tmp" ] && rm -rf "$_e2e_tmp"
    return 0
}

# e2e_init <exe> <build-dir>: checks the arguments, takes the Wine environment of the
# build's bench and installs the cleanup trap. Sets EXE, BUILD_DIR and E2E_TMP.
e2e_init() {
    EXE=${1:?usage: $0 <QorviSolvane.exe> <build-dir>}
    BUILD_DIR=${2:?usage: $0 <QorviSolvane.exe> <build-dir>}
    [ -f "$EXE" ] || fail "no executable at $EXE"
    local env
    env=$(bash "$REPO_DIR/tools/wine-bench.sh" env "$BUILD_DIR") || fail "wine-bench.sh env failed"
    eval "$env"
    [ -n "${DISPLAY:-}" ] || fail "the Wine bench of $BUILD_DIR is not up (tools/wine-bench.sh up $BUILD_DIR)"
    xdotool getmouselocation >/dev/null 2>&1 || fail "X display $DISPLAY does not answer"
    for tool in wine xdotool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
    _e2e_tmp=$(mktemp -d)
    E2E_TMP=$_e2e_tmp
    trap _e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# track <pid>: the cleanup ends this process if it still runs.
track() { _e2e_pids+=("$1"); }

# The login address is compiled into the executable; every test runs a copy of it whose
# address points at a loopback port of the test's own (LOGIN_PORT), so that neither a
# second run nor a demo server on the compiled port reaches or blocks this one.
LOGIN_PORT=

# launcher_copy <exe>: makes the test's copy of <exe> in $E2E_TMP, whose login address is
# 127.0.0.1:$LOGIN_PORT (without a LOGIN_PORT yet, one that is free now), and sets COPY.
launcher_copy() {
    local url
    url=$(login_url_of_build)
    if [ -z "$LOGIN_PORT" ]; then
        LOGIN_PORT=$(python3 "$REPO_DIR/tools/login_port.py" pick "$url") || fail "no free login port"
    fi
    COPY=$E2E_TMP/$(basename "$1")
    python3 "$REPO_DIR/tools/login_port.py" copy "$1" "$url" "$LOGIN_PORT" "$COPY" ||
        fail "could not make a copy of $1 with the login port $LOGIN_PORT"
}

# start_on_free_port <log> <ready-pattern> <command...>: starts a server on a free loopback
# port with as many digits as the compiled one, passed as the command's last argument,
# and waits until its log shows the pattern. A port taken between the pick and the
# server's bind makes the server exit; another port is tried then. Sets LOGIN_PORT.
start_on_free_port() {
    local log=$1 ready=$2 attempt port pid deadline
    shift 2
    for attempt in 1 2 3 4 5; do
        port=$(python3 "$REPO_DIR/tools/login_port.py" pick "$(login_url_of_build)") || fail "no free port"
        "$@" "$port" >"$log" 2>&1 &
        pid=$!
        track "$pid"
        deadline=$(($(now_ms) + 10000))
        until grep -q "$ready" "$log"; do
            kill -0 "$pid" 2>/dev/null || break
            [ "$(now_ms)" -lt "$deadline" ] || fail "the server did not start within 10 s: $(cat "$log")"
            sleep 0.05
        done
        if grep -q "$ready" "$log"; then
            LOGIN_PORT=$port
            log "server listening on 127.0.0.1:$port"
            return 0
        fi
        log "attempt $attempt: the server could not listen on port $port: $(cat "$log")"
    done
    fail "no server could be started on a free port"
}

# start_launcher: starts the test's copy of the executable under Wine in the background;
# sets LAUNCHER_PID. Its output goes to $E2E_TMP/launcher.log.
start_launcher() {
    launcher_copy "$EXE"
    start_launcher_as_is "$COPY"
}

# start_launcher_as_is <exe>: starts exactly that executable (a Unix or Windows path), with
# the login address compiled into it, as start_launcher does.
start_launcher_as_is() {
    wine "$1" >"$E2E_TMP/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    track "$LAUNCHER_PID"
    log "started $1 (pid $LAUNCHER_PID)"
}

# find_windows <title>: ids of the visible X windows of the launcher process whose name
# is exactly <title> (Wine records the process id in _NET_WM_PID).
find_windows() { xdotool search --all --onlyvisible --pid "${LAUNCHER_PID:?}" --name "^$1\$" 2>/dev/null; }

# wait_window <title> <deadline-seconds>: waits until exactly one visible window of that
# name exists and sets WINDOW_ID. Fails if the launcher exits first or the deadline passes.
wait_window() {
    local title=$1 deadline=$(($(now_ms) + $2 * 1000)) ids
    WINDOW_ID=
    while [ "$(now_ms)" -lt "$deadline" ]; do
        ids=$(find_windows "$title")
        if [ -n "$ids" ]; then
            [ "$(wc -l <<<"$ids")" -eq 1 ] || fail "more than one window named '$title':" $ids
            WINDOW_ID=$ids
            return 0
        fi
        if [ -n "${LAUNCHER_PID:-}" ] && ! kill -0 "$LAUNCHER_PID" 2>/dev/null; then
            wait "$LAUNCHER_PID"
            fail "the launcher exited with status $? before a window '$title' appeared"
        fi
        sleep 0.05
    done
    fail "no visible window '$title' within $2 s"
}

# wait_gone <window-id> <deadline-seconds>: waits until the X window no longer exists or is unmapped.
wait_gone() {
    local id=$1 deadline=$(($(now_ms) + $2 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.05
    done
    return 1
}

# wait_exit <pid> <deadline-seconds>: waits for the process to end and sets EXIT_STATUS.
# Returns 1 if it still runs at the deadline.
wait_exit() {
    local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    wait "$pid"
    EXIT_STATUS=$?
    return 0
}

# close_window <window-id>: asks that window to close the way a window manager's close
# button does (WM_DELETE_WINDOW); Wine turns it into SC_CLOSE and then WM_CLOSE for
# exactly that window, managed or not.
close_window() { python3 "$E2E_DIR/xclose.py" "$1" || fail "could not send the close request to window $1"; }

# alt_f4 <window-id>: the keyboard's close command. Wine hands synthetic keys to its
# active window, which is the launcher's when it is the only program on the display.
# xdotool reports an error for the key release when the window is already gone, and
# Wine may then keep Alt and F4 held for whichever program comes next on the display
# (it closed the next launcher at once): release both on the display as well.
alt_f4() {
    xdotool key --window "$1" alt+F4 >/dev/null 2>&1
    xdotool keyup alt F4 >/dev/null 2>&1 || true
}

# send_keys <window-id> <key...>: synthetic key presses to the window. An xdotool error
# (for example the window vanished half-way) is only logged: the caller checks the outcome.
send_keys() {
    local id=$1
    shift
    xdotool key --window "$id" "$@" >/dev/null 2>&1 || log "xdotool reported an error sending $* to window $id"
}

# x_window_parent <window-id>: id (decimal) of the X parent window.
x_window_parent() { xwininfo -children -id "$1" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
x_root_window() { xwininfo -root 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p'; }

# login_url_of_build: LAUNCHER_LOGIN_URL as the build was configured.
login_url_of_build() {
    sed -n 's/^LAUNCHER_LOGIN_URL:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt"
}

# launcher_windows: ids of all visible X windows of the launcher process.
launcher_windows() { xdotool search --all --onlyvisible --pid "${LAUNCHER_PID:?}" 2>/dev/null; }

# wait_until <seconds> <message> <command...>: runs the command until it succeeds; fails
# the test with the message when the time is up.
wait_until() {
    local deadline=$(($(now_ms) + $1 * 1000)) message=$2
    shift 2
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "$message"
        sleep 0.05
    done
}

# confirmation: the launcher's visible window that is neither login window (needs
# WINDOW_ID and PAGE_ID).
confirmation() {
    local id
    for id in $(launcher_windows); do
        [ "$id" = "$WINDOW_ID" ] || [ "$id" = "$PAGE_ID" ] || { echo "$id"; return 0; }
    done
    return 1
}

# geometry_of <window-id>: "x y width height" of the window on the screen.
geometry_of() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# is_viewable <window-id>: true while the X window is mapped and viewable.
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# wait_page_window <deadline-seconds>: the launcher's visible unnamed window with the same
# geometry as WINDOW_ID (the login page window); sets PAGE_ID.
wait_page_window() {
    local deadline=$(($(now_ms) + $1 * 1000)) id want
    PAGE_ID=
    while [ "$(now_ms)" -lt "$deadline" ]; do
        want=$(geometry_of "$WINDOW_ID")
        for id in $(launcher_windows); do
            [ "$id" = "$WINDOW_ID" ] && continue
            [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] || continue
            if [ "$(geometry_of "$id")" = "$want" ]; then
                PAGE_ID=$id
                return 0
            fi
        done
        sleep 0.05
    done
    fail "no page window on the login window's rectangle ($(geometry_of "$WINDOW_ID")) within $1 s"
}

# window_under <x> <y>: id (decimal) of the X window the pointer is over at that screen point.
window_under() {
    xdotool mousemove "$1" "$2" >/dev/null 2>&1
    sleep 0.1
    xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p'
}

# screen_shot <file>: the whole screen as a PNG.
screen_shot() { import -window root "$1" 2>/dev/null || fail "could not take a screenshot"; }

# pixel_of <png> <x> <y>: "r,g,b" (0-255) of one pixel, alpha ignored.
pixel_of() {
    convert "$1" -alpha off -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]\n" info:
}

# drag <x0> <y0> <x1> <y1>: a real press, move and release of the left button.
drag() {
    xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove "$(((${1} + ${3}) / 2))" "$(((${2} + ${4}) / 2))" sleep 0.2 \
        mousemove "$3" "$4" sleep 0.2 mouseup 1 >/dev/null 2>&1
    sleep 0.3
}

# click_at <x> <y>: a real left click at a screen point.
click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1 >/dev/null 2>&1; }
