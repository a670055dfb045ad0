#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the URL tests: prints its port, then serves until killed.

    url_server.py [CERTIFICATE KEY]     with a certificate and its key it speaks TLS

/text answers a line; /chunked the same in chunks; /redirect/N sends N redirects before /text, /loop redirects for
ever, /to-file to a local file; /slow waits 30 seconds before its body; /drop/N promises N bytes and hangs up
midway; /status/N answers that status; /headers echoes the request's X- headers; /echo answers a POST's body;
/store/NAME keeps what is PUT and answers it to GET until DELETE; /big/N sends N bytes; /trickle/MS sends its whole reply
one byte every MS milliseconds; /gated/N?PATH sends half of N bytes, and the rest once the file PATH exists; /long-header
sends a header line of a million bytes.
Asked as a proxy, it answers any host's path as its own.
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse
import parent_watch

STORE = {}
CHUNK = 1 << 16
# A gate that is never opened lets the rest go after this long, so that a failed test still ends.
GATE_SECONDS = 50


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def answer(self, status, body=b"", reason=None):
        self.send_response(status, reason)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = self.path
        if path.startswith(("http://", "ftp://")):
            # Asked as a proxy: any host's path is answered as this server's own.
            path = "/" + path.split("/", 3)[3]
        if path == "/text":
            self.answer(200, b"hello from the server")
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for piece in (b"one ", b"two ", b"three"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif path.startswith("/redirect/"):
            left = int(path.split("/")[2])
            self.redirect("/text" if left <= 1 else "/redirect/%d" % (left - 1))
        elif path == "/loop":
            self.redirect("/loop")
        elif path == "/to-file":
            self.redirect("file:///etc/hostname")
        elif path == "/slow":
            time.sleep(30)
            self.answer(200, b"late")
        elif path == "/long-header":
            self.send_response(200)
            self.send_header("X-Long", "a" * 1000000)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"ok")
        elif path.startswith("/trickle/"):
            self.trickle(int(path.split("/")[2]) / 1000)
        elif path.startswith("/status/"):
            self.answer(int(path.split("/")[2]))
        elif path == "/headers":
            lines = ["%s: %s" % (name, value) for name, value in self.headers.items() if name.lower().startswith("x-")]
            self.answer(200, "\n".join(lines).encode())
        elif path.startswith("/store/"):
            if path in STORE:
                self.answer(200, STORE[path])
            else:
                self.answer(404)
        elif path.startswith("/drop/"):
            # Promises N bytes, sends a thousand, then hangs up.
            self.send_response(200)
            self.send_header("Content-Length", path.split("/")[2])
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif path.startswith("/big/"):
            self.send_big(int(path.split("/")[2]))
        elif path.startswith("/gated/"):
            self.send_gated(path)
        else:
            self.answer(404)

    def send_gated(self, path):
        count = int(urllib.parse.urlsplit(path).path.split("/")[2])
        gate = urllib.parse.unquote(urllib.parse.urlsplit(path).query)
        self.send_response(200)
        self.send_header("Content-Length", str(count))
        self.end_headers()
        self.send_bytes(count // 2)
        self.wfile.flush()
        deadline = time.time() + GATE_SECONDS
        while not os.path.exists(gate) and time.time() < deadline:
            time.sleep(0.01)
        self.send_bytes(count - count // 2)

    def send_big(self, count):
        self.send_response(200)
        self.send_header("Content-Length", str(count))
        self.end_headers()
        self.send_bytes(count)

    def send_bytes(self, count):
        block = bytes(range(256)) * (CHUNK // 256)
        while count > 0:
            piece = block[: min(count, CHUNK)]
            self.wfile.write(piece)
            count -= len(piece)

    def trickle(self, pause):
        # The whole reply, status line and headers too, one byte at a time; it ends when the connection closes.
        self.close_connection = True
        for byte in b"HTTP/1.0 200 OK\r\n\r\nslowly":
            time.sleep(pause)
            self.wfile.write(bytes([byte]))
            self.wfile.flush()

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def do_POST(self):
        self.answer(200, b"posted " + self.body())

    def do_PUT(self):
        STORE[self.path] = self.body()
        self.answer(201, b"stored")

    def do_DELETE(self):
        if STORE.pop(self.path, None) is None:
            self.answer(404)
        else:
            self.answer(200, b"deleted")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    parent_watch.start()
    server.serve_forever()


if __name__ == "__main__":
    main()
