#!/usr/bin/env bash
# The login window loads the login page: with the demo server listening at the build's
# login address, the server sees "GET /client" from the launcher.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

url=$(login_url_of_build)
[[ $url =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/client$ ]] ||
    fail "this test needs a loopback login address; the build has '$url'"
host=127.0.0.1
port=${BASH_REMATCH[2]}

# Only our own server may answer, or the request would not show in our log.
if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then
    fail "something already listens on $host:$port; stop it and run again"
fi

server_log=$E2E_TMP/demo_server.log
python3 "$REPO_DIR/tools/demo_server.py" --host "$host" --port "$port" 2>"$server_log" &
server_pid=$!
track "$server_pid"
deadline=$(($(now_ms) + 10000))
until grep -q 'login page at' "$server_log"; do
    kill -0 "$server_pid" 2>/dev/null || fail "the demo server did not start: $(cat "$server_log")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "the demo server did not start within 10 s"
    sleep 0.05
done
log "demo server listening on $host:$port"

start_launcher
wait_window "$LAUNCHER_TITLE" 30

deadline=$(($(now_ms) + 30000))
until grep -q '"GET /client' "$server_log"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the demo server saw no GET /client within 30 s; its log: $(cat "$server_log")"
    kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher exited before requesting the login page"
    sleep 0.1
done
log "server log: $(grep '"GET /client' "$server_log" | head -1)"

close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
