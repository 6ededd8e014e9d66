#!/usr/bin/env bash
# Enter and Esc in the login window do not end the launcher's run. The keys travel the
# same way as the Alt+F4 that closes the window at the end, which shows that they arrive.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
log "window $WINDOW_ID visible"

send_keys "$WINDOW_ID" Escape Return
# A dialog that took these keys as OK or Cancel would be gone in milliseconds; give it
# two seconds to do so. This waits for something not to happen, so a slower machine can
# only make the test miss a fault, never fail a good build.
if wait_exit "$LAUNCHER_PID" 2; then
    fail "the launcher ended with status $EXIT_STATUS after Esc and Enter"
fi
[ -n "$(find_windows "$LAUNCHER_TITLE")" ] || fail "the login window disappeared after Esc and Enter"
log "still running with its window after Esc and Enter"

alt_f4 "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 ||
    fail "the launcher still runs 10 s after Alt+F4: keys do not reach its window, so Esc and Enter were not tested"
log "exit status after close: $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
