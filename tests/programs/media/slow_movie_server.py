#!/usr/bin/env python3
"""Serves one file over HTTP a little at a time, so that a player sees the movie arrive as it loads.

    slow_movie_server.py FILE PORTFILE

It listens on a free port of the loopback address, which it writes to PORTFILE, and sends 2048 bytes every 50 ms.
"""
import http.server
import sys
import time
from pathlib import Path

CHUNK = 2048
PAUSE = 0.05

data = Path(sys.argv[1]).read_bytes()


class Slow(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "video/quicktime")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        for at in range(0, len(data), CHUNK):
            try:
                self.wfile.write(data[at:at + CHUNK])
                self.wfile.flush()
            except OSError:
                return
            time.sleep(PAUSE)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Slow)
Path(sys.argv[2]).write_text(str(server.server_address[1]))
server.serve_forever()
