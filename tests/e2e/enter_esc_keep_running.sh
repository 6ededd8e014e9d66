#!/usr/bin/env bash
# Enter and Esc in the login window do not end the launcher's run. The keys travel the
# same way as the Alt+F4 that closes the window at the end, which shows that they arrive.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
log "window $WINDOW_ID visible"

wait_page_window 10
rect=$(geometry_of "$WINDOW_ID")
windows=$(launcher_windows | sort | tr '\n' ' ')
for target in "$WINDOW_ID" "$PAGE_ID"; do
    send_keys "$target" Escape Return
    # A dialog that took these keys as OK or Cancel would be gone in milliseconds; give it
    # two seconds to do so. This waits for something not to happen, so a slower machine can
    # only make the test miss a fault, never fail a good build.
    if wait_exit "$LAUNCHER_PID" 2; then
        fail "the launcher ended with status $EXIT_STATUS after Esc and Enter to window $target"
    fi
    is_viewable "$WINDOW_ID" && is_viewable "$PAGE_ID" || fail "a login window disappeared after Esc and Enter to $target"
    [ "$(geometry_of "$WINDOW_ID")" = "$rect" ] && [ "$(geometry_of "$PAGE_ID")" = "$rect" ] ||
        fail "a login window moved after Esc and Enter to $target"
    [ "$(launcher_windows | sort | tr '\n' ' ')" = "$windows" ] || fail "Esc and Enter to $target opened or closed a window"
done
log "still running with both login windows after Esc and Enter to each"

# Alt+F4 closes the skin window at once, without the exit question.
alt_f4 "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 ||
    fail "the launcher still runs 10 s after Alt+F4: keys do not reach its window, so Esc and Enter were not tested"
log "exit status after close: $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
