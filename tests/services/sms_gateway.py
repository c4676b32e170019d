#!/usr/bin/python3
"""A loopback SMS gateway for the SMS tests, built on http.server and ssl.

It listens on 127.0.0.1 on a free port of its own and prints "PORT <n>" once it accepts connections.
Every request is written to the folder as <n>.json (method, path, headers in the order received, the body
as latin-1 text), and answered with the next reply of <folder>/replies.json, a list of objects with
"status", "body" and optional "headers"; without one left it answers 500. Stopped by SIGTERM.
"""

import argparse
import http.server
import json
import os
import signal
import socket
import ssl
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def _record(self, body):
        server = self.server
        server.count += 1
        info = {
            "method": self.command,
            "path": self.path,
            "version": self.request_version,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
            "tls": isinstance(self.connection, ssl.SSLSocket),
        }
        base = os.path.join(server.folder, "%d" % server.count)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f)
        os.replace(base + ".json.tmp", base + ".json")

    def _next_reply(self):
        path = os.path.join(self.server.folder, "replies.json")
        try:
            with open(path, encoding="utf-8") as f:
                replies = json.load(f)
        except (OSError, ValueError):
            replies = []
        index = self.server.answered
        self.server.answered += 1
        if index < len(replies):
            return replies[index]
        return {"status": 500, "body": "no reply scripted"}

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self._record(body)
        reply = self._next_reply()
        data = reply.get("body", "").encode("latin-1")
        self.send_response(int(reply.get("status", 200)))
        for name, value in reply.get("headers", []):
            self.send_header(name, value)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        self.close_connection = True

    do_POST = _answer
    do_GET = _answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.folder = args.folder
    server.count = 0
    server.answered = 0
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)

    def stop(signum, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
