"""A sign-in service and a spreadsheet service on a free port of 127.0.0.1, for the tests of the spreadsheets
external. oauthlib runs the OAuth 2 side: the sign-in page (which stands for a user who allows the app at once, or
refuses when the scope asks for "deny"), the exchange of codes with PKCE, refreshes, and the check of the bearer
token on every request of the spreadsheet service. It writes its port to the file it is given, serves until it is
killed, and ends by itself after ten minutes.

    google_server.py PORT_FILE

GET /test/log answers the requests served so far, one a line. Feeds list two entries to a page.
"""
import hashlib
import http.server
import json
import sys
import threading
import time
import types
import urllib.parse

from oauthlib.oauth2 import RequestValidator, WebApplicationServer

CLIENTS = {"testclient": "testsecret", "publicclient": None}
PAGE = 2
LOCK = threading.Lock()
LOG = []
CODES, TOKENS, REFRESH = {}, {}, {}


class Validator(RequestValidator):
    def validate_client_id(self, client_id, request, *args, **kwargs):
        return client_id in CLIENTS

    def validate_redirect_uri(self, client_id, redirect_uri, request, *args, **kwargs):
        return redirect_uri.startswith("http://127.0.0.1:")

    def get_default_redirect_uri(self, client_id, request, *args, **kwargs):
        return None

    def validate_scopes(self, client_id, scopes, client, request, *args, **kwargs):
        return True

    def get_default_scopes(self, client_id, request, *args, **kwargs):
        return ["spreadsheets"]

    def validate_response_type(self, client_id, response_type, client, request, *args, **kwargs):
        return response_type == "code"

    def is_pkce_required(self, client_id, request):
        return True

    def save_authorization_code(self, client_id, code, request, *args, **kwargs):
        CODES[code["code"]] = {"client_id": client_id, "redirect_uri": request.redirect_uri, "scopes": request.scopes,
                               "challenge": request.code_challenge, "method": request.code_challenge_method}

    def client_authentication_required(self, request, *args, **kwargs):
        return CLIENTS.get(request.client_id) is not None

    def authenticate_client(self, request, *args, **kwargs):
        secret = CLIENTS.get(request.client_id)
        if secret is None or request.client_secret != secret:
            return False
        request.client = types.SimpleNamespace(client_id=request.client_id)
        return True

    def authenticate_client_id(self, client_id, request, *args, **kwargs):
        if client_id not in CLIENTS or CLIENTS[client_id] is not None:
            return False
        request.client = types.SimpleNamespace(client_id=client_id)
        return True

    def validate_code(self, client_id, code, client, request, *args, **kwargs):
        saved = CODES.get(code)
        if not saved or saved["client_id"] != client_id:
            return False
        request.scopes = saved["scopes"]
        request.user = "user"
        return True

    def confirm_redirect_uri(self, client_id, code, redirect_uri, client, request, *args, **kwargs):
        return CODES.get(code, {}).get("redirect_uri") == redirect_uri

    def get_code_challenge(self, code, request):
        return CODES.get(code, {}).get("challenge")

    def get_code_challenge_method(self, code, request):
        return CODES.get(code, {}).get("method")

    def validate_grant_type(self, client_id, grant_type, client, request, *args, **kwargs):
        return grant_type in ("authorization_code", "refresh_token")

    def save_bearer_token(self, token, request, *args, **kwargs):
        TOKENS[token["access_token"]] = time.time() + token["expires_in"]
        if "refresh_token" in token:
            REFRESH[token["refresh_token"]] = request.scopes

    def invalidate_authorization_code(self, client_id, code, request, *args, **kwargs):
        CODES.pop(code, None)

    def validate_refresh_token(self, refresh_token, client, request, *args, **kwargs):
        return refresh_token in REFRESH

    def get_original_scopes(self, refresh_token, request, *args, **kwargs):
        return REFRESH[refresh_token]

    def validate_bearer_token(self, token, scopes, request):
        return token in TOKENS and TOKENS[token] > time.time()


def expires_in(request):
    # A scope of "expiring" gives a first token that has run out as soon as it is made; a refresh gives a good one.
    return 0 if "expiring" in (request.scopes or []) and request.grant_type == "authorization_code" else 3600


SERVER = WebApplicationServer(Validator(), token_expires_in=expires_in)


def text(value):
    return {"$t": str(value)}


def link(rel, href):
    return {"rel": rel, "href": href}


class Store:
    def __init__(self, base):
        self.base = base
        self.spreadsheets = [("s1", "Budget"), ("s2", "Plans"), ("s3", "Third")]
        self.worksheets = {"s1": [{"id": "w1", "title": "Sheet1", "cols": 20, "rows": 100},
                                  {"id": "w2", "title": "Small", "cols": 2, "rows": 3},
                                  {"id": "w3", "title": "Zero", "cols": 0, "rows": 0}],
                           "s2": [], "s3": []}
        self.cells = {"w1": {(1, 1): ("=1+2", "3"), (1, 2): ("hello", None)},
                      "w2": {(1, 1): ("x", None), (3, 2): ("7", "7")},
                      "w3": {(4, 1): ("a", None)}}
        self.next_sheet = 4

    def worksheets_url(self, key):
        return "%s/feeds/worksheets/%s/private/full" % (self.base, key)

    def cells_url(self, key, sheet):
        return "%s/feeds/cells/%s/%s/private/full" % (self.base, key, sheet)

    def spreadsheet_entry(self, key, title):
        return {"id": text(key), "title": text(title),
                "link": [link("http://schemas.google.com/spreadsheets/2006#worksheetsfeed", self.worksheets_url(key))]}

    def worksheet_entry(self, key, sheet):
        return {"id": text(sheet["id"]), "title": text(sheet["title"]), "gs$colCount": text(sheet["cols"]),
                "gs$rowCount": text(sheet["rows"]),
                "link": [link("http://schemas.google.com/spreadsheets/2006#cellsfeed", self.cells_url(key, sheet["id"])),
                         link("edit", self.worksheets_url(key) + "/" + sheet["id"])]}

    @staticmethod
    def cell_entry(place, value):
        cell = {"row": str(place[0]), "col": str(place[1]), "inputValue": value[0],
                "$t": value[1] if value[1] is not None else value[0]}
        if value[1] is not None:
            cell["numericValue"] = value[1]
        return {"gs$cell": cell}


def paged(url, entries, start):
    feed = {"entry": entries[start:start + PAGE], "link": []}
    if start + PAGE < len(entries):
        parts = urllib.parse.urlsplit(url)
        query = dict(urllib.parse.parse_qsl(parts.query))
        query["start-index"] = str(start + PAGE)
        feed["link"].append(link("next", urllib.parse.urlunsplit(parts._replace(query=urllib.parse.urlencode(query)))))
    return {"feed": feed}


def evaluate(formula):
    # Sums and products of numbers only.
    if not all(c in "0123456789.+-*/ " for c in formula):
        return None
    return "%g" % eval(formula, {"__builtins__": {}})


class Service(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    store = None

    def answer(self, status, body, headers=()):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        if self.command == "GET" and status == 200:
            # Feeds carry a tag; one asked for with the tag it still has comes back empty.
            etag = '"%s"' % hashlib.sha256(data).hexdigest()[:16]
            if self.headers.get("If-None-Match") == etag:
                LOG.append("%s %s not modified" % (self.command, urllib.parse.urlsplit(self.path).path))
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            headers = list(headers) + [("ETag", etag)]
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def oauth_answer(self, headers, body, status):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        data = (body or "").encode()
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def handle_request(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode() if length else ""
        uri = "http://%s%s" % (self.headers["Host"], self.path)
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        with LOCK:
            if url.path == "/test/log":
                return self.answer(200, "\n".join(LOG).encode())
            LOG.append("%s %s %s" % (self.command, url.path, query.get("grant_type", "") or
                                     dict(urllib.parse.parse_qsl(body)).get("grant_type", "")))
            if url.path == "/o/oauth2/auth":
                return self.sign_in(uri, query)
            if url.path == "/o/oauth2/token":
                return self.oauth_answer(*SERVER.create_token_response(uri, self.command, body, dict(self.headers)))
            valid, _ = SERVER.verify_request(uri, self.command, body, {"Authorization": self.headers.get(
                "Authorization", "")}, ["spreadsheets"])
            if not valid:
                return self.answer(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
            self.serve(url.path.split("/")[2:], query, body)

    def sign_in(self, uri, query):
        redirect = query.get("redirect_uri", "")
        if "deny" in query.get("scope", "") and redirect.startswith("http://127.0.0.1:"):
            location = redirect + "?" + urllib.parse.urlencode(
                {"error": "access_denied", "error_description": "The user refused access.", "state": query["state"]})
            return self.oauth_answer({"Location": location}, "", 302)
        scopes, credentials = SERVER.validate_authorization_request(uri, "GET", None, {})
        self.oauth_answer(*SERVER.create_authorization_response(uri, "GET", None, {}, scopes, credentials))

    def serve(self, parts, query, body):
        store = Service.store
        start = int(query.get("start-index", "0"))
        full = "%s%s" % (store.base, self.path)
        if parts[:1] == ["spreadsheets"]:
            entries = [store.spreadsheet_entry(key, title) for key, title in store.spreadsheets]
            return self.answer(200, paged(full, entries, start))
        if parts[:1] == ["worksheets"]:
            return self.worksheets(parts[1], parts[4] if len(parts) > 4 else None, body, start, full)
        if parts[:1] == ["cells"]:
            return self.cells(parts[1], parts[2], body)
        self.answer(404, {"error": {"code": 404, "message": "Not found"}})

    def worksheets(self, key, sheet_id, body, start, full):
        store = Service.store
        sheets = store.worksheets.get(key)
        if sheets is None:
            return self.answer(404, {"error": {"code": 404, "message": "No such spreadsheet"}})
        if self.command == "GET":
            return self.answer(200, paged(full, [store.worksheet_entry(key, sheet) for sheet in sheets], start))
        if self.command == "POST":
            entry = json.loads(body)["entry"]
            sheet = {"id": "w%d" % store.next_sheet, "title": entry["title"]["$t"],
                     "cols": int(entry.get("gs$colCount", text(26))["$t"]),
                     "rows": int(entry.get("gs$rowCount", text(1000))["$t"])}
            store.next_sheet += 1
            sheets.append(sheet)
            store.cells[sheet["id"]] = {}
            return self.answer(201, {"entry": store.worksheet_entry(key, sheet)})
        found = [sheet for sheet in sheets if sheet["id"] == sheet_id]
        if not found:
            return self.answer(404, {"error": {"code": 404, "message": "No such worksheet"}})
        if self.command == "DELETE":
            sheets.remove(found[0])
            return self.answer(200, b"{}")
        entry = json.loads(body)["entry"]
        if entry["title"]["$t"] == "refused":
            return self.answer(400, {"error": {"code": 400, "message": "Refused title"}})
        found[0].update(title=entry["title"]["$t"], cols=int(entry["gs$colCount"]["$t"]),
                        rows=int(entry["gs$rowCount"]["$t"]))
        self.answer(200, {"entry": store.worksheet_entry(key, found[0])})

    def cells(self, key, sheet_id, body):
        store = Service.store
        cells = store.cells.get(sheet_id)
        if cells is None:
            return self.answer(404, {"error": {"code": 404, "message": "No such worksheet"}})
        if self.command == "GET":
            return self.answer(200, {"feed": {"entry": [store.cell_entry(place, value)
                                                        for place, value in sorted(cells.items())], "link": []}})
        cell = json.loads(body)["entry"]["gs$cell"]
        place = (int(cell["row"]), int(cell["col"]))
        value = cell["inputValue"]
        number = evaluate(value[1:]) if value.startswith("=") else cell.get("numericValue")
        LOG.append("cell %d %d %s %s" % (place[0], place[1], value, cell.get("numericValue", "none")))
        cells[place] = (value, number)
        self.answer(201, {"entry": store.cell_entry(place, cells[place])})

    do_GET = do_POST = do_PUT = do_DELETE = handle_request

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Service)
server.daemon_threads = True
Service.store = Store("http://127.0.0.1:%d" % server.server_address[1])
with open(sys.argv[1], "w") as port_file:
    port_file.write(str(server.server_address[1]))
threading.Timer(600, server.shutdown).start()
server.serve_forever()
