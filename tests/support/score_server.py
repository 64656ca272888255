#!/usr/bin/env python3
"""A scoreboard stand-in for the tests: takes POSTs on a free localhost port.

usage: score_server.py MODE DIR
MODE ok: answers 200 and keeps each body as DIR/post-N.xml with its
Authorization header in DIR/post-N.auth; 500: answers 500 and counts the
tries in DIR/tries; fail1: answers the first POST with 500, the rest as ok;
hang: reads the request and never answers.
The port goes to stdout. The test stops it by its pid.
"""
import http.server
import os
import sys
import threading

MODE, DIR = sys.argv[1], sys.argv[2]
count = 0
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        global count
        length = min(int(self.headers.get("Content-Length", "0")), 1 << 20)
        body = self.rfile.read(length)
        with lock:
            count += 1
            n = count
        if MODE == "hang":
            threading.Event().wait()
        if MODE == "500" or (MODE == "fail1" and n == 1):
            with open(os.path.join(DIR, "tries"), "w") as f:
                f.write(str(n))
            self.send_response(500)
            self.end_headers()
            return
        base = os.path.join(DIR, "post-%d" % n)
        with open(base + ".auth.tmp", "w") as f:
            f.write(self.headers.get("Authorization", ""))
        with open(base + ".xml.tmp", "wb") as f:
            f.write(body)
        os.rename(base + ".auth.tmp", base + ".auth")
        os.rename(base + ".xml.tmp", base + ".xml")
        self.send_response(200)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"OK")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
