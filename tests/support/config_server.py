#!/usr/bin/env python3
"""Throw-away HTTP server for the configuration fetch: serves /config2.txt from a file and a few
misbehaving answers. Silent on stdout; stops on SIGTERM."""
import argparse
import http.server
import os
import signal
import sys

CONFIG = b"[config]\nshowcoupon=1\nuninstprice=19.9\n[configEnd]\n"


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.0: one answer per connection, closed after it, so a body without length ends cleanly.
    protocol_version = "HTTP/1.0"
    config_path = None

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

    def do_GET(self):  # noqa: N802 - the base class's name
        path = self.path.split("?", 1)[0]
        if path == "/config2.txt":
            try:
                with open(self.config_path, "rb") as f:
                    body = f.read()
            except OSError:
                self.answer(404, b"not found\n")
                return
            self.answer(200, body)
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
    args = parser.parse_args()

    Handler.config_path = args.config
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
        server.server_close()
        if args.ready_file:
            try:
                os.remove(args.ready_file)
            except OSError:
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
