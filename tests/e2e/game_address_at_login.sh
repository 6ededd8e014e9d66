#!/usr/bin/env bash
# An operator who skips the login page builds the launcher with a login address that is
# itself a game address (it carries client=1). The login page's first navigation is then
# handed to the game window while the login windows are still being made: the game window
# must be the launcher's only window on the screen (no 1334x725 login window above or
# below it), and F11 must give the whole screen to the game window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/road_lib.sh"
e2e_init "$1" "$2"

start_demo_server
# No longer than the compiled address: host 0 (0.0.0.0) reaches this machine's own listeners.
game_address="http://0:$LOGIN_PORT/game?client=1"
COPY=$E2E_TMP/$(basename "$EXE")
python3 "$REPO_DIR/tools/login_port.py" address "$EXE" "$(login_url_of_build)" "$game_address" "$COPY" ||
    fail "could not make a copy with the login address $game_address"
start_launcher_as_is "$COPY"

read -r sw sh <<<"$(xdotool getdisplaygeometry)"
# The launcher's visible windows, one "id x y w h" line each.
visible_windows() {
    local id
    for id in $(launcher_windows); do echo "$id $(geometry "$id")"; done
}
game_window() {
    local id
    for id in $(find_windows "$LAUNCHER_TITLE"); do
        read -r _ _ w h <<<"$(geometry "$id")"
        [ "$w" -ne 1334 ] || [ "$h" -ne 725 ] && { echo "$id"; return 0; }
    done
    return 1
}
sized() { [ "$(geometry "$1")" = "$2" ]; }

wait_for 30 "the game window" game_window
game=$(game_window)
wait_for 10 "the game window's browser to ask for $game_address" server_saw "/game?client=1"
# Not checked here: which X window has the keyboard (under Wine without a window manager it
# may stay on the root in this start-up order);
# the hot keys below are the system's and reach the game window wherever the focus is.
log "game window $game at $(geometry "$game")"

# F11 is taken by the modal run's loop, so every start-up step has run by the time the
# game window goes full screen. Maximised on this display (no panel) has the same
# rectangle; full screen is told by the title bar's texture leaving the top of the screen.
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }
wait_for 5 "the title bar to be painted" pixel_is_not $((sw / 2)) 15 ""
title=$(pixel $((sw / 2)) 15)
key F11
wait_for 5 "full screen (${sw}x${sh} at the origin)" sized "$game" "0 0 $sw $sh"
wait_for 5 "the title bar to leave the screen in full screen" pixel_is_not $((sw / 2)) 15 "$title"
windows=$(visible_windows)
log "visible launcher windows after F11:"$'\n'"$windows"
while read -r id x y w h; do
    [ "$id" = "$game" ] && continue
    [ "$w" -eq 1334 ] && [ "$h" -eq 725 ] && fail "a login window ($id, ${w}x$h at $x,$y) is on the screen"
    fail "another launcher window is on the screen: $id ${w}x$h at $x,$y"
done <<<"$windows"
# The pointer over the middle of the screen, where the login windows would lie, is over
# the game window (or one of its children).
under=$(window_under $((sw / 2)) $((sh / 2)))
xdotool mousemove 1 1 >/dev/null 2>&1
top=$under
while [ -n "$top" ] && [ "$top" != "$(($(x_root_window)))" ] && [ "$top" != "$((game))" ]; do
    top=$(x_window_parent "$top")
    [ -n "$top" ] && top=$((top))
done
[ "$top" = "$((game))" ] || fail "the middle of the screen shows window $under, not the game window $game"
[ "$(grep -c '"GET /client' "$SERVER_LOG")" -eq 0 ] || fail "the login page was requested"
[ "$(grep -c '"GET /game?client=1' "$SERVER_LOG")" -eq 1 ] || fail "the game address was not requested exactly once"
log "the game window alone covers the screen after F11"
