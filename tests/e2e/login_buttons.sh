#!/usr/bin/env bash
# The page window's buttons with the real mouse: minimise takes both windows off the
# screen and restoring the skin window (as its taskbar button does) brings both back;
# close asks first: "cancel" leaves everything as it was, "OK" ends the run with status 16.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

restore="$BUILD_DIR/tests/e2e/restore_window.exe"
[ -f "$restore" ] || fail "no $restore (built with the Windows tree)"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
wait_page_window 10
sleep 0.5
read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"
rect="$x $y $w $h"

# Minimised, the skin window is no longer on its rectangle (Wine without a window manager
# shows a small iconic window instead) and the page window is off the screen.
both_minimised() {
    ! is_viewable "$PAGE_ID" && { ! is_viewable "$WINDOW_ID" || [ "$(geometry_of "$WINDOW_ID")" != "$rect" ]; }
}
both_shown() {
    is_viewable "$WINDOW_ID" && is_viewable "$PAGE_ID" &&
        [ "$(geometry_of "$WINDOW_ID")" = "$rect" ] && [ "$(geometry_of "$PAGE_ID")" = "$rect" ]
}

click_at $((x + 1173 + 19)) $((y + 137 + 19))
wait_until 5 "the minimise button left a login window on the screen" both_minimised
log "minimise button: skin window minimised ($(geometry_of "$WINDOW_ID")), page window off the screen"
wine "$restore" "$LAUNCHER_TITLE" >"$E2E_TMP/restore.log" 2>&1 || fail "could not ask the login window to restore"
wait_until 5 "restoring did not bring both windows back on $rect" both_shown
log "restored: both windows back on $rect"

# answer <x offset> <name>: clicks a button of the confirmation (left part of its face).
answer() {
    local id cx cy cw ch
    wait_until 10 "no confirmation appeared after the close button" eval "confirmation >/dev/null"
    id=$(confirmation)
    sleep 0.3
    read -r cx cy cw ch <<<"$(geometry_of "$id")"
    log "confirmation $id at $cx,$cy ${cw}x${ch}: $2"
    click_at $((cx + $1)) $((cy + 84))
}

click_at $((x + 1235)) $((y + 142))
answer $((140 + 30)) cancel
wait_until 5 "the confirmation stayed after cancel" eval '! confirmation >/dev/null'
sleep 0.5
kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher ended after cancel"
both_shown || fail "after cancel the login windows changed: skin $(geometry_of "$WINDOW_ID"), page $(geometry_of "$PAGE_ID")"
log "cancel: everything as it was"

click_at $((x + 1235)) $((y + 142))
answer $((40 + 30)) OK
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after OK"
[ "$EXIT_STATUS" -eq 16 ] || fail "exit status $EXIT_STATUS after OK, expected 16"
log "PASS"
