#!/usr/bin/env bash
# A quit request with code 16 on the launcher's GUI thread, while its login window runs
# modally, ends the process with exit status 16: the code of the quit is the code of the
# process.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

post_quit="$BUILD_DIR/tests/e2e/post_quit.exe"
[ -f "$post_quit" ] || fail "no $post_quit (built with the Windows tree)"

start_launcher
wait_window "$LAUNCHER_TITLE" 30
log "window $WINDOW_ID '$LAUNCHER_TITLE' visible"

# Output to a file: Wine's services must not hold a pipe of ours open.
wine "$post_quit" "$LAUNCHER_TITLE" 16 >"$E2E_TMP/post_quit.log" 2>&1 ||
    fail "post_quit could not reach the launcher's thread: $(cat "$E2E_TMP/post_quit.log")"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after the quit request"
log "exit status after the quit request: $EXIT_STATUS"
[ "$EXIT_STATUS" -eq 16 ] || fail "exit status $EXIT_STATUS after a quit request with code 16"
log "PASS"
