#!/usr/bin/env bash
# The two login windows as the screen shows them: the skin window is the face's size,
# centred, titled, with a taskbar entry; the page window lies on exactly the same
# rectangle without one; transparent pixels of the face let the pointer through to what
# is below; the page area shows the face's panel while no page has arrived.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

face_png=$REPO_DIR/res/art/png/login_face.png
start_launcher
wait_window "$LAUNCHER_TITLE" 30
wait_page_window 10
log "skin window $WINDOW_ID, page window $PAGE_ID"

read -r x y w h <<<"$(geometry_of "$WINDOW_ID")"
[ "$w" -eq 1334 ] && [ "$h" -eq 725 ] || fail "skin window is ${w}x${h}, expected 1334x725"
read -r sw sh <<<"$(xdotool getdisplaygeometry)"
# No panel on this display: the work area is the whole screen.
dx=$((2 * x + w - sw)) dy=$((2 * y + h - sh))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "skin window at $x,$y is not centred on the ${sw}x${sh} screen"
[ "$(geometry_of "$PAGE_ID")" = "$x $y $w $h" ] || fail "page window at $(geometry_of "$PAGE_ID"), skin at $x $y $w $h"

# A taskbar lists top-level windows that are not transient for another one.
xprop -id "$WINDOW_ID" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the skin window is transient: no taskbar entry"
xprop -id "$WINDOW_ID" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_NORMAL' ||
    fail "the skin window is not a normal window: $(xprop -id "$WINDOW_ID" _NET_WM_WINDOW_TYPE)"
xprop -id "$PAGE_ID" WM_TRANSIENT_FOR | grep -q 'window id' || fail "the page window is not transient for its owner"
log "geometry $x,$y ${w}x${h} on ${sw}x${sh}; taskbar entry only for the skin window"

# The face's top-left corner is transparent: the pointer is over the root window there.
root=$(($(x_root_window)))
under=$(window_under $((x + 3)) $((y + 3)))
[ "$under" -eq "$root" ] || fail "over a transparent pixel of the face the pointer is over window $under, not the root $root"
# On the face's left panel and on the key-coloured page area the face itself is hit.
under=$(window_under $((x + 380)) $((y + 250)))
[ "$under" -eq "$WINDOW_ID" ] || fail "over the face's left panel the pointer is over window $under"
under=$(window_under $((x + 875)) $((y + 400)))
[ "$under" -eq "$WINDOW_ID" ] || fail "over the key-coloured page area the pointer is over window $under, not the face"
xdotool mousemove 1 1 >/dev/null 2>&1
log "transparent pixels let the pointer through"

# The page area shows the face's panel (no page completes under this Wine).
sleep 0.5
screen_shot "$E2E_TMP/shot.png"
for p in "600 200" "875 400" "1150 600" "700 560"; do
    read -r px py <<<"$p"
    got=$(pixel_of "$E2E_TMP/shot.png" $((x + px)) $((y + py)))
    want=$(pixel_of "$face_png" "$px" "$py")
    [ "$got" = "$want" ] || fail "page area at $px,$py shows $got, the face has $want"
    [ "$got" != "255,255,0" ] || fail "the key colour shows at $px,$py"
done
# And the buttons are drawn above the face: the close button's centre is not the face.
got=$(pixel_of "$E2E_TMP/shot.png" $((x + 1235)) $((y + 142)))
[ "$got" != "$(pixel_of "$face_png" 1235 142)" ] || fail "the close button is not on the screen"
log "page area shows the face's panel; the buttons lie above it"

close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
