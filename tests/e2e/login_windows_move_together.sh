#!/usr/bin/env bash
# Dragging the login windows with the real mouse: a press on a visible point of the face
# and a press in the page area (where the page window lies over the face's panel) both
# move the two windows together by the pointer's way, and the windows then stay put
# (no move echoes back and forth).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
wait_page_window 10
sleep 0.5

# check_moved <dx> <dy> <what>: both windows moved by dx,dy from $x,$y and stay there.
check_moved() {
    local want="$((x + $1)) $((y + $2)) $w $h" skin page
    local deadline=$(($(now_ms) + 3000))
    until [ "$(geometry_of "$WINDOW_ID")" = "$want" ] && [ "$(geometry_of "$PAGE_ID")" = "$want" ]; do
        [ "$(now_ms)" -lt "$deadline" ] ||
            fail "after $3: skin at $(geometry_of "$WINDOW_ID"), page at $(geometry_of "$PAGE_ID"), expected both at $want"
        sleep 0.05
    done
    sleep 0.5
    skin=$(geometry_of "$WINDOW_ID")
    page=$(geometry_of "$PAGE_ID")
    [ "$skin" = "$want" ] && [ "$page" = "$want" ] || fail "after $3 the windows kept moving: skin $skin, page $page"
    log "$3: both windows at $want"
}

read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"
drag $((x + 380)) $((y + 250)) $((x + 300)) $((y + 200))
check_moved -80 -50 "dragging the face's left panel"

read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"
drag $((x + 875)) $((y + 400)) $((x + 935)) $((y + 440))
check_moved 60 40 "dragging in the page area"

read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"
# Another point of the face, below its emblem.
drag $((x + 200)) $((y + 450)) $((x + 230)) $((y + 440))
check_moved 30 -10 "dragging the face below its emblem"

alt_f4 "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after Alt+F4"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4, expected 0"
log "PASS"
