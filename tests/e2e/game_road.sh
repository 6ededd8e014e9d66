#!/usr/bin/env bash
# The whole road on the launcher, driven from outside with real input: a game link on
# the login page opens the game window; F11, F11, F10, F10, restore; the server button
# and its confirmation bring the login window back; a second link opens a fresh game
# window; the close button and its confirmation end the run with exit status 16.
# With "tray" as third argument the run ends through the tray instead: the boss key
# hides the game, a double-click on the tray icon brings it back, the boss key hides it
# again and the icon's menu item "退出" asks the exit question.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/road_lib.sh"
e2e_init "$1" "$2"
exit_by=${3:-close}

start_demo_server
start_road "$SERVER_BASE/game?server=1&client=1" "$SERVER_BASE/game?server=2&client=1"

wait_for 30 "the login window" window_sized "$LAUNCHER_TITLE" 1334 725
login=$(window_sized "$LAUNCHER_TITLE" 1334 725)
log "login window $login"

# game_window: the launcher's other window of that title.
game_window() {
    local id
    for id in $(find_windows "$LAUNCHER_TITLE"); do
        [ "$id" != "$login" ] && { echo "$id"; return 0; }
    done
    return 1
}
not_mapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]; }
sized() { read -r x y w h <<<"$(geometry "$1")"; [ "$x $y $w $h" = "$2" ]; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }

wait_for 20 "the game window" game_window
game=$(game_window)
wait_for 5 "the login window to hide" not_mapped "$login"
read -r gx gy W H <<<"$(geometry "$game")"
log "game window $game at $gx,$gy size ${W}x$H"
[ "$gx $gy" = "0 0" ] || fail "the game window starts at $gx,$gy, not at the screen origin"
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
wait_for 5 "the game window to be active" has_focus "$game"
wait_for 10 "the demo server to see the game request" server_saw "/game?server=1&client=1"
log "server: $(grep -F '"GET /game?server=1' "$SERVER_LOG" | head -1)"

# The title bar's texture in the middle of the bar: gone in full screen, back after.
wait_for 5 "the title bar to be painted" pixel_is_not $((W / 2)) 15 ""
title=$(pixel $((W / 2)) 15)
log "title bar colour $title"

key F11
wait_for 5 "full screen (${screen} at the origin)" sized "$game" "0 0 ${screen/x/ }"
wait_for 5 "the title bar to vanish in full screen" pixel_is_not $((W / 2)) 15 "$title"
key F11
wait_for 5 "maximised again" sized "$game" "0 0 $W $H"
wait_for 5 "the title bar back" pixel_is $((W / 2)) 15 "$title"
log "F11 twice: full screen and back"

key F10
wait_for 5 "the boss key to hide the game window" not_mapped "$game"
# The hot key is the system's: it works while another program has the keyboard.
wine notepad >/dev/null 2>&1 &
track $!
notepad_focused() {
    local id
    id=$(xdotool search --onlyvisible --name 'Notepad' 2>/dev/null | head -1)
    [ -n "$id" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]
}
wait_for 15 "another program's window with the focus" notepad_focused
sleep 0.5
key F10
wait_for 5 "the boss key to bring the game window back" is_mapped "$game"
sized "$game" "0 0 $W $H" || fail "the game window came back at $(geometry "$game")"
close_window "$(xdotool search --onlyvisible --name Notepad | head -1)"
log "F10 twice: hidden and back while another program had the focus"

# Restore (the button left of close): normal mode, 1000 x 700 centred in the work area.
click_at $((W - 61 + 14)) 15
nx=$(((W - 1000) / 2)) ny=$(((H - 700) / 2))
wait_for 5 "normal mode" sized "$game" "$nx $ny 1000 700"
log "restore: normal mode at $nx,$ny"

# Server button, then OK in the confirmation.
click_at $((nx + 1000 - 526 + 30)) $((ny + 15))
wait_for 5 "the change-server confirmation" window_sized "" 256 110
confirm=$(window_sized "" 256 110)
read -r cx cy _ _ <<<"$(geometry "$confirm")"
click_at $((cx + 60)) $((cy + 85))
wait_for 5 "the login window back" is_mapped "$login"
wait_for 5 "the game window gone" bash -c "! xwininfo -id $game 2>/dev/null | grep -q IsViewable"
log "server change: login window back"

# The road launcher follows the second link: a fresh game window, maximised again.
wait_for 20 "a fresh game window" game_window
game=$(game_window)
wait_for 5 "the fresh game window maximised" sized "$game" "0 0 $W $H"
wait_for 10 "the second game request" server_saw "/game?server=2&client=1"
log "second game window $game"

if [ "$exit_by" = tray ]; then
    # The boss key uncovers the tray (Wine's tray window lies under the maximised game
    # window here); a double-click on the icon brings the game back, the boss key hides
    # it again, and the icon's menu ends the run.
    key F10
    wait_for 5 "the boss key to hide the game window" not_mapped "$game"
    tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1)
    [ -n "$tray" ] || fail "no tray window on the display"
    read -r tx ty _ th <<<"$(geometry "$tray")"
    icon_x=$((tx + 13)) icon_y=$((ty + th - 13))
    xdotool mousemove --sync "$icon_x" "$icon_y" >/dev/null 2>&1
    sleep 0.2
    xdotool click --repeat 2 --delay 80 1 >/dev/null 2>&1
    wait_for 5 "the tray icon's double-click to show the game window" is_mapped "$game"
    sized "$game" "0 0 $W $H" || fail "the game window came back at $(geometry "$game")"
    log "tray double-click: the game window is back"
    key F10
    wait_for 5 "the boss key to hide the game window again" not_mapped "$game"
    xdotool mousemove --sync "$icon_x" "$icon_y" click 3 >/dev/null 2>&1
    menu_window() {
        local id
        for id in $(xdotool search --all --onlyvisible --pid "$LAUNCHER_PID" 2>/dev/null); do
            [ "$id" != "$login" ] && [ "$id" != "$game" ] && { echo "$id"; return 0; }
        done
        return 1
    }
    wait_for 5 "the tray menu" menu_window
    read -r mx my mw mh <<<"$(geometry "$(menu_window)")"
    log "tray menu at $mx,$my size ${mw}x$mh"
    click_at $((mx + mw / 2)) $((my + mh / 2))
else
    click_at $((W - 32 + 15)) 15
fi
wait_for 5 "the exit confirmation" window_sized "" 256 110
confirm=$(window_sized "" 256 110)
read -r cx cy _ _ <<<"$(geometry "$confirm")"
click_at $((cx + 60)) $((cy + 85))
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after the confirmed exit"
[ "$EXIT_STATUS" -eq 16 ] || fail "exit status $EXIT_STATUS after the confirmed exit, expected 16"
log "PASS"
