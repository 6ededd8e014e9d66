#!/usr/bin/env python3
"""Demo login server for trying the launcher without an operator's web site.

  GET /client   the login page: an account form and a server list whose links
                are game addresses (they carry "client=1"; one uses "gameClient=pc")
  GET /game     a plain game page naming the chosen server

Requests are logged to stderr unless --quiet. Binds to 127.0.0.1 by default.
SIGTERM and SIGINT shut the server down cleanly (exit status 0).
"""

import argparse
import html
import signal
import sys
import threading
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

SERVERS = [
    # (number, name, address of the game page)
    (1, "一区 · 青龙", "/game?server=1&client=1"),
    (2, "二区 · 白虎", "/game?server=2&client=1"),
    (3, "三区 · 朱雀", "/game?server=3&client=1"),
    (4, "四区 · 玄武", "/game?server=4&gameClient=pc"),
]

STYLE = """
body { margin: 0; background: #1d2433; color: #e8e2cf;
       font-family: "Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif; font-size: 14px; }
h1 { font-size: 20px; margin: 16px 24px 8px; color: #f3cf7a; }
.box { margin: 8px 24px; padding: 10px 14px; background: #283047; border: 1px solid #4a5675; }
label { display: inline-block; width: 48px; }
input { margin: 3px 0; }
a.srv { display: block; margin: 4px 0; padding: 5px 8px; color: #ffe9a8; background: #36405c;
        text-decoration: none; border: 1px solid #56638a; }
a.srv:hover { background: #4a5679; }
"""


def page(title, body):
    return (
        "<!DOCTYPE html>\n"
        '<html lang="zh-CN"><head><meta charset="utf-8">'
        '<meta http-equiv="X-UA-Compatible" content="IE=edge">'
        f"<title>{html.escape(title)}</title><style>{STYLE}</style></head>"
        f"<body>{body}</body></html>\n"
    )


def login_page():
    options = "".join(f'<option value="{n}">{html.escape(name)}</option>' for n, name, _ in SERVERS)
    links = "".join(
        f'<a class="srv" href="{html.escape(url)}">{html.escape(name)}</a>' for _, name, url in SERVERS
    )
    body = (
        "<h1>QorviSolvane 登录</h1>"
        '<div class="box"><form action="/game" method="get">'
        '<div><label for="user">账号</label><input id="user" name="user" size="18"></div>'
        '<div><label for="pass">密码</label><input id="pass" type="password" size="18"></div>'
        f'<div><label for="server">服务器</label><select id="server" name="server">{options}</select></div>'
        '<input type="hidden" name="client" value="1">'
        '<div><input type="submit" value="登录并进入游戏"></div>'
        "</form></div>"
        f'<div class="box">推荐服务器（点击进入）：{links}</div>'
    )
    return page("QorviSolvane 登录", body)


def game_page(query):
    params = parse_qs(query)
    server = params.get("server", ["?"])[0]
    user = params.get("user", [""])[0]
    names = {str(n): name for n, name, _ in SERVERS}
    name = names.get(server, f"服务器 {server}")
    greeting = f"欢迎，{html.escape(user)}！" if user else "欢迎！"
    body = (
        f"<h1>{html.escape(name)}</h1>"
        f'<div class="box">{greeting}这是演示用的游戏页面。</div>'
        '<div class="box"><a class="srv" href="/client">返回登录页</a></div>'
    )
    return page(f"QorviSolvane - {name}", body)


class Handler(BaseHTTPRequestHandler):
    server_version = "QorviSolvaneDemo/1.0"
    quiet = False

    def _send(self, status, text, head_only=False, extra_headers=()):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        if not head_only:
            self.wfile.write(data)

    def _route(self, head_only):
        parts = urlsplit(self.path)
        if parts.path == "/client":
            self._send(HTTPStatus.OK, login_page(), head_only)
        elif parts.path == "/game":
            self._send(HTTPStatus.OK, game_page(parts.query), head_only)
        elif parts.path == "/":
            self._send(HTTPStatus.FOUND, page("跳转", '<a href="/client">/client</a>'), head_only,
                       [("Location", "/client")])
        else:
            self._send(HTTPStatus.NOT_FOUND, page("404", "<h1>404 页面不存在</h1>"), head_only)

    def do_GET(self):
        self._route(head_only=False)

    def do_HEAD(self):
        self._route(head_only=True)

    def log_message(self, format, *args):
        if not self.quiet:
            sys.stderr.write("%s - [%s] %s\n" % (self.address_string(), self.log_date_time_string(),
                                                 format % args))
            sys.stderr.flush()


class DemoServer(ThreadingHTTPServer):
    # Request threads never hold up the shutdown.
    daemon_threads = True


def main(argv=None):
    parser = argparse.ArgumentParser(description="Demo login server for the QorviSolvane launcher.")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8765, help="port (default 8765)")
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    args = parser.parse_args(argv)

    Handler.quiet = args.quiet
    try:
        httpd = DemoServer((args.host, args.port), Handler)
    except OSError as e:
        print(f"demo_server: cannot listen on {args.host}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1

    # serve_forever runs on this thread; shutdown() must come from another one.
    def stop(signum, _frame):
        if not args.quiet:
            print(f"demo_server: {signal.Signals(signum).name}, shutting down", file=sys.stderr)
        threading.Thread(target=httpd.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    if not args.quiet:
        host, port = httpd.server_address[:2]
        print(f"demo_server: login page at http://{host}:{port}/client", file=sys.stderr, flush=True)
    try:
        httpd.serve_forever(poll_interval=0.2)
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
