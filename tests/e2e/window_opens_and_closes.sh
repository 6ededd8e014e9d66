#!/usr/bin/env bash
# The launcher opens one visible top-level window titled "QorviSolvane" (the login
# window); the system close command on it ends the process promptly, with no question
# asked and exit status 0 (the modal loop ends without a quit message).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_launcher
t0=$(now_ms)
wait_window "$LAUNCHER_TITLE" 30
log "window $WINDOW_ID '$LAUNCHER_TITLE' visible after $(($(now_ms) - t0)) ms"

parent=$(x_window_parent "$WINDOW_ID")
root=$(x_root_window)
[ -n "$parent" ] && [ "$parent" = "$root" ] ||
    fail "window $WINDOW_ID is not top-level (parent $parent, root $root)"

kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher is not running while its window is shown"

close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after its window was closed"
log "exit status after close: $EXIT_STATUS"
wait_gone "$WINDOW_ID" 5 || fail "window $WINDOW_ID is still shown after the process ended"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
