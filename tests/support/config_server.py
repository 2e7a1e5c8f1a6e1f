#!/usr/bin/env python3
"""Throw-away HTTP server for the configuration fetch: serves /config2.txt from a file and a few
misbehaving answers. Silent on stdout; stops on SIGTERM.

With --behaviour, /config2.txt itself misbehaves: "silent" accepts and never answers, "trickle"
sends the headers and then one byte a second, "slow" sends the whole answer after --delay-ms."""
import argparse
import http.server
import os
import signal
import sys
import threading
import time

CONFIG = b"[config]\nshowcoupon=1\nuninstprice=19.9\n[configEnd]\n"


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: one answer per connection, closed after it, so a body without length ends cleanly.
    protocol_version = "HTTP/1.0"
    config_path = None
    behaviour = "normal"
    delay_ms = 0
    # Set when the server stops, so that held connections end with it.
    stopping = threading.Event()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def answer(self, status, body, length=None, send=None):
        """Sends status and headers; length None announces the real length, False none at all."""
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if length is None:
            length = len(body)
        if length is not False:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.write(body if send is None else body[:send])
        self.wfile.flush()
        self.close_connection = True

    def silent(self):
        """Holds the connection open without a byte of answer."""
        self.stopping.wait()
        self.close_connection = True

    def trickle(self, body):
        """The headers at once, then the body one byte a second."""
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.flush()
        try:
            for i in range(len(body)):
                if self.stopping.wait(1.0):
                    break
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
        except OSError:
            pass  # the client gave up: that is what the test wants
        self.close_connection = True

    def slow(self, body, delay_ms):
        """The whole answer, after a pause."""
        if self.stopping.wait(delay_ms / 1000.0):
            return
        self.answer(200, body)

    def config_body(self):
        try:
            with open(self.config_path, "rb") as f:
                return f.read()
        except OSError:
            return None

    def do_GET(self):  # noqa: N802 - the base class's name
        path = self.path.split("?", 1)[0]
        if path == "/config2.txt":
            body = self.config_body()
            if self.behaviour == "silent":
                self.silent()
            elif body is None:
                self.answer(404, b"not found\n")
            elif self.behaviour == "trickle":
                self.trickle(body)
            elif self.behaviour == "slow":
                self.slow(body, self.delay_ms)
            else:
                self.answer(200, body)
        elif path == "/silent":
            self.silent()
        elif path == "/trickle":
            self.trickle(CONFIG)
        elif path.startswith("/slow/") and path[6:].isdigit():
            self.slow(CONFIG, int(path[6:]))
        elif path.startswith("/status/") and path[8:].isdigit():
            # A valid configuration behind an error status: it must not be used.
            self.answer(int(path[8:]), CONFIG)
        elif path == "/exact":
            self.answer(200, CONFIG)
        elif path == "/no-length":
            self.answer(200, CONFIG, length=False)
        elif path == "/short":
            self.answer(200, CONFIG, length=100)
        elif path == "/long":
            self.answer(200, CONFIG + b"#" * (100 - len(CONFIG)), length=10)
        elif path == "/huge":
            self.answer(200, CONFIG, length=4000000000)
        elif path.startswith("/bytes/") and path[7:].isdigit():
            # Exactly N bytes: a configuration padded with one long line that holds no entry.
            n = int(path[7:])
            body = (CONFIG + b"#" * max(0, n - len(CONFIG)))[:n]
            self.answer(200, body)
        else:
            self.answer(404, b"not found\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--config", required=True, help="file served as /config2.txt, read per request")
    parser.add_argument("--ready-file", help="written once the server listens")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--behaviour", choices=["normal", "silent", "trickle", "slow"], default="normal",
                        help="how /config2.txt is answered")
    parser.add_argument("--delay-ms", type=int, default=1500, help="pause before a slow answer")
    args = parser.parse_args()

    Handler.config_path = args.config
    Handler.behaviour = args.behaviour
    Handler.delay_ms = args.delay_ms
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    http.server.ThreadingHTTPServer.daemon_threads = True
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)

    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.ready_file:
        with open(args.ready_file + ".tmp", "w") as f:
            f.write(str(os.getpid()) + "\n")
        os.replace(args.ready_file + ".tmp", args.ready_file)
    try:
        server.serve_forever(poll_interval=0.2)
    except SystemExit:
        pass
    finally:
        Handler.stopping.set()
        server.server_close()
        if args.ready_file:
            try:
                os.remove(args.ready_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
