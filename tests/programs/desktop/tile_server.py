'''Map tiles on a loopback port, for the map view tests.

Each tile /z/x/y.png is a picture of one colour made from its numbers, so that a test can tell from a screenshot which
tile stands where; a satellite tile /sat/z/x/y.png is black. The port goes into the file named by the first argument, and each path asked for is written, a line
each, to the file named by the second.
'''
import http.server
import struct
import sys
import zlib


def colour(z, x, y):
    return ((x * 37 + z * 11) % 200 + 30, (y * 53 + z * 7) % 200 + 30, (x * 17 + y * 29) % 200 + 30)


def png(rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * 256 for _ in range(256))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack('>IIBBBBB', 256, 256, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')


class Tiles(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[2], 'a') as asked:
            asked.write(self.path + '\n')
        parts = self.path.strip('/').removesuffix('.png').split('/')
        satellite = parts[0] == 'sat'
        try:
            z, x, y = (int(part) for part in parts[satellite:])
        except ValueError:
            self.send_error(404)
            return
        body = png((0, 0, 0) if satellite else colour(z, x, y))
        self.send_response(200)
        self.send_header('Content-Type', 'image/png')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Tiles)
with open(sys.argv[1] + '.part', 'w') as port:
    port.write(str(server.server_address[1]))
import os
os.rename(sys.argv[1] + '.part', sys.argv[1])
server.serve_forever()
