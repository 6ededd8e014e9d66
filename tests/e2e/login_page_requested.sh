#!/usr/bin/env bash
# The login window loads the login page: with a server listening at the launcher's login
# address, it sees "GET /client" from the launcher's browser control (the control's own
# user agent, not a plain WinINet client).
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# The request must reach this test's own server: it listens on a port of its own, and the
# launcher started is a copy whose login address points there.
server_log=$E2E_TMP/server.log
server_py=$(cat <<'PY'
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        print("GET %s agent=%s" % (self.path, self.headers.get("User-Agent", "")), flush=True)
        body = b"<html><body>login</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = HTTPServer((sys.argv[1], int(sys.argv[2])), Handler)
print("listening", flush=True)
server.serve_forever()
PY
)
start_on_free_port "$server_log" '^listening' python3 -u -c "$server_py" 127.0.0.1

start_launcher
wait_window "$LAUNCHER_TITLE" 30

deadline=$(($(now_ms) + 30000))
until grep -q '^GET /client ' "$server_log"; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "the server saw no GET /client within 30 s; its log: $(cat "$server_log")"
    kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher exited before requesting the login page"
    sleep 0.1
done
request=$(grep '^GET /client ' "$server_log" | head -1)
log "server log: $request"
# The WebBrowser control announces itself as a browser engine.
[[ $request =~ agent=.*(MSIE|Trident) ]] || fail "the request did not come from the browser control: $request"

close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing the login window, expected 0"
log "PASS"
