#!/usr/bin/env python3
"""Throw-away RFC 3161 time-stamping service for the signing tests: answers every POST of a
time-stamp query with the reply of `openssl ts -reply` under the given configuration (which names
the time-stamping certificate and key). Silent on stdout; runs until it is killed."""
import argparse
import http.server
import os
import subprocess
import sys
import tempfile


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    config_path = None

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_POST(self):  # noqa: N802 - the base class's name
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with tempfile.TemporaryDirectory() as folder:
            query_path = os.path.join(folder, "query.tsq")
            reply_path = os.path.join(folder, "reply.tsr")
            with open(query_path, "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", self.config_path, "-queryfile", query_path,
                                   "-out", reply_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if made.returncode != 0:
                self.answer(400, "text/plain", b"bad time-stamp query\n")
                return
            with open(reply_path, "rb") as f:
                self.answer(200, "application/timestamp-reply", f.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--config", required=True, help="openssl configuration with a [tsa] section")
    parser.add_argument("--ready-file", help="written once the server listens")
    args = parser.parse_args()

    Handler.config_path = args.config
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    http.server.ThreadingHTTPServer.daemon_threads = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    # Listening from here on. It holds nothing to clean up: the test simply kills it.
    if args.ready_file:
        with open(args.ready_file, "w"):
            pass
    server.serve_forever(poll_interval=0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
