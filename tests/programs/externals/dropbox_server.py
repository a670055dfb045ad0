"""A file service on a free port of 127.0.0.1 that speaks the requests of the Dropbox external, for its tests. Every
request but the sign-in page must carry a valid OAuth 1 signature of the test app and, past sign-in, of the user's
token; oauthlib judges them, and a request that fails answers 401. It writes its port to the file it is given, serves
until it is killed, and ends by itself after ten minutes.

    dropbox_server.py PORT_FILE

GET /test/log answers the requests served so far, one a line: the method, the path and the sorted parameters.
GET /1/files/sandbox/slow.bin without a revision is held until GET /test/release, and then closed without an
answer.
"""
import email.utils
import http.server
import json
import sys
import threading
import time
import urllib.parse

from oauthlib.oauth1 import RequestValidator, ResourceEndpoint, SignatureOnlyEndpoint

APP_KEY, APP_SECRET = "testappkey", "testappsecret"
USER_TOKEN, USER_SECRET, USER_ID = "usertoken", "usersecret", "4242"
ROOTS = ("sandbox", "dropbox")


class Validator(RequestValidator):
    enforce_ssl = False
    dummy_client = "dummyclient"
    dummy_access_token = "dummytoken"
    nonces = set()
    lock = threading.Lock()

    def check_client_key(self, key):
        return True

    def check_access_token(self, token):
        return True

    def check_nonce(self, nonce):
        return True

    def validate_client_key(self, key, request):
        return key == APP_KEY

    def get_client_secret(self, key, request):
        return APP_SECRET if key == APP_KEY else "dummy"

    def validate_access_token(self, key, token, request):
        return token == USER_TOKEN

    def get_access_token_secret(self, key, token, request):
        return USER_SECRET if token == USER_TOKEN else "dummy"

    def validate_timestamp_and_nonce(self, key, timestamp, nonce, request, request_token=None, access_token=None):
        # A nonce is good once.
        with self.lock:
            if nonce in self.nonces:
                return False
            self.nonces.add(nonce)
            return True

    def validate_realms(self, key, token, request, uri=None, realms=None):
        return True


VALIDATOR = Validator()
RESOURCES = ResourceEndpoint(VALIDATOR)
STATE = threading.Lock()
LOG = []
REVISION = [100]
# The held requests, each waiting for a release of its own: a release lets go of those held when it comes, never of
# one that arrives after it.
HELD = []


def now():
    return email.utils.formatdate(time.time(), usegmt=False).replace("-0000", "+0000")


def new_rev():
    REVISION[0] += 1
    return "%x" % REVISION[0]


def entry(path, folder, content=b""):
    return {"path": path, "is_dir": folder, "content": content, "rev": new_rev(), "modified": now(),
            "client_mtime": now(), "history": []}


FILES = {"/": entry("/", True)}
# Every change in order, each the lower-case path and the item or None; a cursor counts the changes seen.
CHANGES = []


def changed(path, item):
    CHANGES.append((path.lower(), item and dict(item)))


def add(path, folder=False, content=b""):
    parent = path.rsplit("/", 1)[0]
    if parent and parent.lower() not in FILES:
        add(parent, True)
    FILES[path.lower()] = entry(path, folder, content)
    changed(path, FILES[path.lower()])
    return FILES[path.lower()]


def remove(path):
    for key in [key for key in FILES if key == path.lower() or key.startswith(path.lower() + "/")]:
        del FILES[key]
    changed(path, None)


add("/Docs", True)
add("/Docs/Notes.txt", content=b"notes")
add("/Docs/Sub", True)
add("/Photos", True)
add("/Photos/p.PNG", content=b"\x89PNG picture")
add("/slow.bin", content=b"x" * 1024)


def children(path):
    prefix = "" if path == "/" else path.lower()
    return [FILES[key] for key in sorted(FILES) if key != "/" and key.rsplit("/", 1)[0] == prefix]


def size_text(count):
    return "%d bytes" % count if count < 1024 else "%.1f KB" % (count / 1024)


def record(item, root, listing=False):
    answer = {"path": item["path"], "is_dir": item["is_dir"], "root": "app_folder" if root == "sandbox" else root,
              "modified": item["modified"], "bytes": len(item["content"]), "size": size_text(len(item["content"])),
              "thumb_exists": item["path"].lower().endswith(".png"), "icon": "folder" if item["is_dir"] else "page_white",
              "rev": item["rev"]}
    if item["is_dir"]:
        answer["hash"] = "h" + item["rev"]
        if listing:
            answer["contents"] = [record(child, root) for child in children(item["path"])]
    else:
        answer["client_mtime"] = item["client_mtime"]
        answer["mime_type"] = "text/plain"
    return answer


class Service(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def answer(self, status, body, content_type="application/json", headers=()):
        if not isinstance(body, bytes):
            body = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            # The client cancelled the request, or its program ended.
            pass

    def fail(self, status, text):
        self.answer(status, {"error": text})

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def handle_request(self):
        url = urllib.parse.urlsplit(self.path)
        body = self.read_body()
        if url.path == "/test/log":
            with STATE:
                return self.answer(200, "\n".join(LOG).encode(), "text/plain")
        if url.path == "/test/release":
            with STATE:
                for held in HELD:
                    held.set()
                HELD.clear()
            return self.answer(200, b"", "text/plain")
        if url.path == "/1/connect":
            return self.sign_in(urllib.parse.parse_qs(url.query))
        form = self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded")
        uri = "http://%s%s" % (self.headers["Host"], self.path)
        headers = {"Authorization": self.headers.get("Authorization", "")}
        if form:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        try:
            valid, _ = RESOURCES.validate_protected_resource_request(uri, self.command, body if form else None,
                                                                     headers)
        except ValueError:
            valid = False
        if not valid:
            return self.fail(401, "Unauthorized")
        parameters = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        if form:
            parameters.update(urllib.parse.parse_qsl(body.decode(), keep_blank_values=True))
        path = urllib.parse.unquote(url.path)
        held = path == "/1/files/sandbox/slow.bin" and "rev" not in parameters
        released = threading.Event()
        with STATE:
            LOG.append(" ".join([self.command, path] + ["%s=%s" % item for item in sorted(parameters.items())]))
            # Held from the moment the test can see it served.
            if held:
                HELD.append(released)
        if held:
            # Held until the test lets go, and then never answered, so that it can be cancelled meanwhile.
            released.wait(60)
            self.close_connection = True
            return
        with STATE:
            self.serve(path, parameters, body)

    def sign_in(self, query):
        # The page stands for the user signing in and allowing the app: it answers the URL the browser is sent to.
        if query.get("k", [""])[0] != APP_KEY:
            return self.fail(400, "unknown app")
        reply = "db-%s://1/connect?%s" % (APP_KEY, urllib.parse.urlencode(
            {"oauth_token": USER_TOKEN, "oauth_token_secret": USER_SECRET, "uid": USER_ID,
             "state": query.get("state", [""])[0]}))
        self.answer(200, reply.encode(), "text/plain")

    def serve(self, path, parameters, body):
        parts = path.split("/", 3)
        call = parts[2] if len(parts) > 2 else ""
        if call == "account":
            return self.answer(200, {"display_name": "Test User", "uid": int(USER_ID), "country": "GB",
                                     "referral_link": "https://www.dropbox.com/referrals/r1",
                                     "quota_info": {"normal": 680031877, "shared": 253738410, "quota": 107374182400}})
        if call == "fileops":
            return self.file_operation(parts[3], parameters)
        if call == "delta":
            return self.delta(parameters)
        if len(parts) < 4 or parts[3].split("/", 1)[0] not in ROOTS:
            return self.fail(404, "unknown call")
        root, _, rest = parts[3].partition("/")
        target = "/" + rest
        handler = getattr(self, "call_" + call, None)
        if not handler:
            return self.fail(404, "unknown call")
        handler(root, "/" if target == "/" else target.rstrip("/"), parameters, body)

    def found(self, path):
        item = FILES.get(path.lower())
        if not item:
            self.fail(404, "Path '%s' not found" % path)
        return item

    def call_metadata(self, root, path, parameters, body):
        if path == "/garbled":
            return self.answer(200, b"<html>not the service</html>", "text/html")
        item = self.found(path)
        if item:
            self.answer(200, record(item, root, listing=True))

    def call_files_put(self, root, path, parameters, body):
        parent = FILES.get(path.rsplit("/", 1)[0].lower() or "/")
        if parent and not parent["is_dir"]:
            return self.fail(403, "The parent is a file")
        old = FILES.get(path.lower())
        if old and parameters.get("overwrite") == "false" and parameters.get("parent_rev") != old["rev"]:
            base, dot, extension = path.rpartition(".")
            path = "%s (1).%s" % (base, extension) if dot else path + " (1)"
            old = None
        item = old or add(path)
        if old:
            old["history"].append((old["rev"], old["content"]))
            old["rev"] = new_rev()
        item["content"] = body
        changed(item["path"], item)
        self.answer(200, record(item, root))

    def call_files(self, root, path, parameters, body):
        item = self.found(path)
        if not item:
            return
        content = item["content"]
        if "rev" in parameters:
            content = dict(item["history"]).get(parameters["rev"], content if parameters["rev"] == item["rev"] else None)
            if content is None:
                return self.fail(404, "No such revision")
        self.answer(200, content, "text/plain", [("x-dropbox-metadata", json.dumps(record(item, root)))])

    def call_revisions(self, root, path, parameters, body):
        item = self.found(path)
        if item:
            limit = int(parameters.get("rev_limit", "10"))
            revisions = [dict(record(item, root), rev=rev, bytes=len(content)) for rev, content in item["history"]]
            self.answer(200, ([record(item, root)] + revisions[::-1])[:limit])

    def call_restore(self, root, path, parameters, body):
        item = self.found(path)
        if item:
            content = dict(item["history"]).get(parameters.get("rev"))
            if content is None:
                return self.fail(404, "No such revision")
            item["history"].append((item["rev"], item["content"]))
            item["content"], item["rev"] = content, new_rev()
            changed(item["path"], item)
            self.answer(200, record(item, root))

    def call_search(self, root, path, parameters, body):
        query = parameters.get("query", "").lower()
        prefix = "" if path == "/" else path.lower()
        found = [record(item, root) for key, item in sorted(FILES.items())
                 if key.startswith(prefix + "/") and query in key.rsplit("/", 1)[1]]
        self.answer(200, found)

    def call_shares(self, root, path, parameters, body):
        if self.found(path):
            short = parameters.get("short_url") == "true"
            self.answer(200, {"url": "https://db.tt/short" if short else "https://www.dropbox.com/s/long",
                              "expires": "Tue, 01 Jan 2030 00:00:00 +0000"})

    def call_media(self, root, path, parameters, body):
        if self.found(path):
            self.answer(200, {"url": "https://dl.dropboxusercontent.com/1/view/stream" + path,
                              "expires": "Tue, 01 Jan 2030 00:00:00 +0000"})

    def call_thumbnails(self, root, path, parameters, body):
        item = self.found(path)
        if item:
            picture = ("%s %s thumbnail" % (parameters.get("size"), parameters.get("format"))).encode()
            self.answer(200, picture, "image/png", [("x-dropbox-metadata", json.dumps(record(item, root)))])

    def file_operation(self, operation, parameters):
        root = parameters.get("root")
        if root not in ROOTS:
            return self.fail(400, "bad root")
        if operation == "create_folder":
            path = parameters["path"]
            if path.lower() in FILES:
                return self.fail(403, "A file with that name already exists at path '%s'" % path)
            return self.answer(200, record(add(path, True), root))
        if operation == "delete":
            item = self.found(parameters["path"])
            if item:
                remove(item["path"])
                self.answer(200, dict(record(item, root), is_deleted=True))
            return
        source = self.found(parameters.get("from_path", ""))
        if not source:
            return
        target = add(parameters["to_path"], source["is_dir"], source["content"])
        if operation == "move":
            remove(source["path"])
        self.answer(200, record(target, root))

    def delta(self, parameters):
        # Without a cursor, everything there is; with one, the last change of each path since it.
        cursor = parameters.get("cursor", "")
        if cursor.isdigit():
            latest = dict(CHANGES[int(cursor):])
            entries = [[key, item and record(item, "sandbox")] for key, item in latest.items()]
        else:
            entries = [[key, record(item, "sandbox")] for key, item in sorted(FILES.items()) if key != "/"]
        self.answer(200, {"entries": entries, "reset": not cursor.isdigit(), "cursor": str(len(CHANGES)),
                          "has_more": False})

    do_GET = do_POST = do_PUT = handle_request

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Service)
server.daemon_threads = True
with open(sys.argv[1], "w") as port_file:
    port_file.write(str(server.server_address[1]))
threading.Timer(600, server.shutdown).start()
server.serve_forever()
