"""A geocoding service on a free port of 127.0.0.1 that knows one place, for the location external's tests. It
writes its port to the file it is given, serves until it is killed, and ends by itself after ten minutes.

    geocoder_server.py PORT_FILE
"""
import http.server
import json
import sys
import threading
import urllib.parse

PLACE = {
    "lat": "51.5034", "lon": "-0.1276", "name": "10 Downing Street",
    "display_name": "10, Downing Street, Westminster, London, SW1A 2AA, United Kingdom",
    "address": {"house_number": "10", "road": "Downing Street", "city": "London", "postcode": "SW1A 2AA",
                "country": "United Kingdom", "country_code": "gb"},
}


class Geocoder(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/search":
            # It knows the place by the name of its street, and nothing else.
            found = "downing" in query.get("q", [""])[0].lower()
            answer = [PLACE] if found else []
        elif url.path == "/reverse":
            near = abs(float(query["lat"][0]) - 51.5034) < 0.01 and abs(float(query["lon"][0]) + 0.1276) < 0.01
            answer = PLACE if near else {"error": "Unable to geocode"}
        else:
            self.send_error(404)
            return
        body = json.dumps(answer).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Geocoder)
with open(sys.argv[1], "w") as port_file:
    port_file.write(str(server.server_address[1]))
threading.Timer(600, server.shutdown).start()
server.serve_forever()
