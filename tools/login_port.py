#!/usr/bin/env python3
"""The login address of a test copy of the launcher.

The login address is compiled into the executable. So that runs beside each other (two
build trees, or a demo server beside a test run) never share a port, a test picks a
free loopback port at run time and rewrites the address in a copy of the executable.
The new address must have the length of the compiled one, so the port keeps its number
of digits.

  login_port.py pick <compiled-url>
      prints a loopback port free at this moment, with as many digits as the compiled one
  login_port.py copy <exe> <compiled-url> <port> <copy>
      writes <copy>: <exe> with its login address pointing at 127.0.0.1:<port>
  login_port.py address <exe> <compiled-url> <new-url> <copy>
      writes <copy>: <exe> with the login address <new-url>, which may be shorter than the
      compiled one (the rest of the literal is filled with NULs; the launcher reads it as a
      NUL-terminated string), never longer
"""
import random
import re
import socket
import sys

URL = re.compile(r"^http://(127\.0\.0\.1|localhost):([0-9]+)/client$")


def compiled_port(url):
    m = URL.match(url)
    if not m:
        sys.exit(f"login_port: needs a loopback login address, the build has '{url}'")
    return m.group(2)


def port_range(digits):
    return max(1024, 10 ** (digits - 1)), min(65535, 10**digits - 1)


def pick(url):
    lo, hi = port_range(len(compiled_port(url)))
    for _ in range(200):
        port = random.randint(lo, hi)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    sys.exit(f"login_port: no free port between {lo} and {hi}")


def copy(exe, url, port, out):
    new_url = f"http://127.0.0.1:{port}/client"
    if len(new_url) != len(url):
        sys.exit(f"login_port: port {port} does not have as many digits as the one in '{url}'")
    address(exe, url, new_url, out)


def address(exe, url, new_url, out):
    old = url.encode("utf-16-le")
    new = new_url.encode("utf-16-le")
    if len(new) > len(old):
        sys.exit(f"login_port: '{new_url}' is longer than the compiled '{url}'")
    data = open(exe, "rb").read()
    found = data.count(old)
    if found != 1:
        sys.exit(f"login_port: '{url}' occurs {found} times in {exe}, expected once")
    with open(out, "wb") as f:
        f.write(data.replace(old, new + b"\0" * (len(old) - len(new))))


def main(argv):
    if len(argv) == 2 and argv[0] == "pick":
        print(pick(argv[1]))
    elif len(argv) == 5 and argv[0] == "copy":
        copy(argv[1], argv[2], int(argv[3]), argv[4])
    elif len(argv) == 5 and argv[0] == "address":
        address(argv[1], argv[2], argv[3], argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
