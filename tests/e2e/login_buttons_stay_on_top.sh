#!/usr/bin/env bash
# The page window's buttons stay above the face: the player declines the exit question,
# drags the face by its left panel (the press goes through the page window's key colour
# to the face), and the minimise button is still there: a click on it minimises.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
wait_page_window 10
sleep 0.5
read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"


click_at $((x + 1235)) $((y + 142))
wait_until 10 "no question after the close button" eval "confirmation >/dev/null"
sleep 0.3
read -r cx cy _ _ <<<"$(geometry_of "$(confirmation)")"
click_at $((cx + 140 + 30)) $((cy + 84))
wait_until 5 "the question stayed after cancel" eval '! confirmation >/dev/null'
sleep 0.5

drag $((x + 380)) $((y + 250)) $((x + 300)) $((y + 200))
want="$((x - 80)) $((y - 50)) $w $h"
wait_until 3 "the drag left the face at $(geometry_of "$WINDOW_ID"), expected $want" \
    eval '[ "$(geometry_of "$WINDOW_ID")" = "$want" ] && [ "$(geometry_of "$PAGE_ID")" = "$want" ]'
x=$((x - 80)) y=$((y - 50))
sleep 0.5

under=$(window_under $((x + 1173 + 19)) $((y + 137 + 19)))
[ "$under" = "$PAGE_ID" ] || fail "after the drag the window under the minimise button is $under, not the page window $PAGE_ID"
click_at $((x + 1173 + 19)) $((y + 137 + 19))
wait_until 5 "the minimise button did not take the page window off the screen" eval '! is_viewable "$PAGE_ID"'
[ "$(geometry_of "$WINDOW_ID")" != "$x $y $w $h" ] || ! is_viewable "$WINDOW_ID" ||
    fail "the face is still on its rectangle after the minimise button"
log "cancel, drag, minimise: the buttons stayed above the face"

alt_f4 "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after Alt+F4"
log "PASS"
