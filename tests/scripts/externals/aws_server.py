"""A loopback stand-in for S3 and SimpleDB that judges every request's signature with botocore.

    aws_server.py serve PORT_FILE ACCESS_KEY SECRET_KEY REGION
        answers on 127.0.0.1 (S3 at /, SimpleDB at /sdb/) and writes its port to PORT_FILE; it ends by itself
        after ten minutes.
    aws_server.py verify-url URL ACCESS_KEY SECRET_KEY REGION
        prints "valid METHOD" when the pre-signed URL's signature is right, else why not.

Every request is journalled; GET /_journal answers the journal as JSON lines. A request whose signature is wrong is
refused as the services refuse it, and journalled with its fault. Objects whose keys begin with "broken/" are cut off
halfway through their body, and those beginning with "slow/" send a first piece and then nothing more. Those beginning with
"chunked/" come in chunks, without a length. A body put under a key that begins with "sink/" is counted and dropped, and the object holds its length as text.
"""
import datetime
import hashlib
import json
import os
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, quote, unquote, urlsplit
from xml.sax.saxutils import escape

from botocore.auth import S3SigV4Auth, S3SigV4QueryAuth, SigV2Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

S3_NS = "http://s3.amazonaws.com/doc/2006-03-01/"
SDB_NS = "http://sdb.amazonaws.com/doc/2009-04-15/"
SDB_PATH = "/sdb/"
PAGE = 2  # domains and select items a page, so that next tokens are used
SKEW = datetime.timedelta(minutes=15)
LIFETIME = 600
V4_AUTH = re.compile(
    r"AWS4-HMAC-SHA256 Credential=([^/]+)/(\d{8})/([^/]+)/s3/aws4_request, "
    r"SignedHeaders=([a-z0-9;-]+), Signature=([0-9a-f]{64})$")


class Fault(Exception):
    def __init__(self, status, code, message):
        super().__init__(message)
        self.status, self.code, self.message = status, code, message


def canonical_path(raw):
    return quote(unquote(raw), safe="/~")


def check_time(stamp, form):
    when = datetime.datetime.strptime(stamp, form)
    if abs(datetime.datetime.utcnow() - when) > SKEW:
        raise Fault(403, "RequestTimeTooSkewed", "the request's time is too far from now")


def verify_v4(state, method, raw_path, query, headers, body):
    match = V4_AUTH.match(headers.get("Authorization", ""))
    if not match:
        raise Fault(403, "AccessDenied", "no version 4 authorization")
    key, date, region, signed, signature = match.groups()
    if key != state.access or region != state.region:
        raise Fault(403, "InvalidAccessKeyId", "unknown key or region")
    stamp = headers.get("x-amz-date", "")
    if not stamp.startswith(date):
        raise Fault(403, "AccessDenied", "the date and the scope differ")
    check_time(stamp, "%Y%m%dT%H%M%SZ")
    if raw_path != canonical_path(raw_path):
        raise Fault(403, "SignatureDoesNotMatch", "the path is not in canonical form")
    names = signed.split(";")
    unsigned = [name for name in headers.keys() if name.lower().startswith("x-amz-") and name.lower() not in names]
    if "host" not in names or "x-amz-date" not in names or "x-amz-content-sha256" not in names or unsigned:
        raise Fault(403, "AccessDenied", "a header that must be signed is not")
    payload = headers.get("x-amz-content-sha256")
    if "/sink/" in raw_path and method == "PUT" and payload != "UNSIGNED-PAYLOAD":
        raise Fault(400, "XAmzContentSHA256Mismatch", "a body this large is sent unsigned")
    if payload != "UNSIGNED-PAYLOAD" and payload != hashlib.sha256(body).hexdigest():
        raise Fault(400, "XAmzContentSHA256Mismatch", "the body's hash differs")
    request = AWSRequest(method=method, url="http://" + headers["Host"] + raw_path,
                         params=parse_qsl(query, keep_blank_values=True))
    for name in names:
        request.headers[name] = headers.get(name, "")
    request.context["timestamp"] = stamp
    auth = S3SigV4Auth(Credentials(state.access, state.secret), "s3", region)
    expected = auth.signature(auth.string_to_sign(request, auth.canonical_request(request)), request)
    if expected != signature:
        raise Fault(403, "SignatureDoesNotMatch", "the signature is wrong")


def verify_presigned(access, secret, region, method, host, raw_path, query):
    params = parse_qsl(query, keep_blank_values=True)
    given = dict(params)
    signature = given.get("X-Amz-Signature", "")
    params = [(k, v) for k, v in params if k != "X-Amz-Signature"]
    credential = given.get("X-Amz-Credential", "").split("/")
    if len(credential) != 5 or credential[0] != access or credential[2] != region:
        raise Fault(403, "AccessDenied", "unknown credential")
    stamp = given.get("X-Amz-Date", "")
    when = datetime.datetime.strptime(stamp, "%Y%m%dT%H%M%SZ")
    expires = int(given.get("X-Amz-Expires", "0"))
    if datetime.datetime.utcnow() > when + datetime.timedelta(seconds=expires) or expires > 604800:
        raise Fault(403, "AccessDenied", "the URL has expired")
    if raw_path != canonical_path(raw_path) or given.get("X-Amz-SignedHeaders") != "host":
        raise Fault(403, "SignatureDoesNotMatch", "not in canonical form")
    request = AWSRequest(method=method, url="http://" + host + raw_path, params=params)
    request.headers["host"] = host
    request.context["timestamp"] = stamp
    auth = S3SigV4QueryAuth(Credentials(access, secret), "s3", region, expires=expires)
    expected = auth.signature(auth.string_to_sign(request, auth.canonical_request(request)), request)
    if expected != signature:
        raise Fault(403, "SignatureDoesNotMatch", "the signature is wrong")
    return given


def verify_v2(state, host, form):
    if form.get("AWSAccessKeyId") != state.access or form.get("SignatureVersion") != "2":
        raise Fault(403, "AuthFailure", "unknown key or signature version")
    if form.get("SignatureMethod") != "HmacSHA256":
        raise Fault(403, "AuthFailure", "unknown signature method")
    check_time(form.get("Timestamp", ""), "%Y-%m-%dT%H:%M:%S.000Z")
    request = AWSRequest(method="POST", url="http://" + host + SDB_PATH)
    _, expected = SigV2Auth(Credentials(state.access, state.secret)).calc_signature(request, form)
    if expected != form.get("Signature"):
        raise Fault(403, "SignatureDoesNotMatch", "the signature is wrong")


class State:
    def __init__(self, access, secret, region):
        self.access, self.secret, self.region = access, secret, region
        self.lock = threading.Lock()
        self.buckets = {}
        self.domains = {}
        self.journal = []
        self.request_id = 0

    def next_id(self):
        self.request_id += 1
        return "req-%d" % self.request_id


def s3_time(when):
    return time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(when))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def body(self, keep=True):
        length = int(self.headers.get("Content-Length", "0"))
        if keep:
            return self.rfile.read(length)
        count, buffer = 0, bytearray(4 << 20)
        while count < length:
            got = self.rfile.readinto(memoryview(buffer)[:min(len(buffer), length - count)])
            if not got:
                break
            count += got
        return str(count).encode()

    def answer(self, status, payload=b"", content_type="application/xml", length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload) if length is None else length))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    def xml(self, status, root, inner, namespace):
        text = '<?xml version="1.0" encoding="UTF-8"?>\n<%s xmlns="%s">%s</%s>' % (root, namespace, inner, root)
        self.answer(status, text.encode())

    def journal(self, entry):
        with self.server.state.lock:
            self.server.state.journal.append(entry)

    def handle_any(self):
        state = self.server.state
        split = urlsplit(self.path)
        raw_path, query = split.path, split.query
        if raw_path == "/_journal":
            with state.lock:
                lines = "".join(json.dumps(entry) + "\n" for entry in state.journal)
            return self.answer(200, lines.encode(), "text/plain")
        body = self.body(keep="/sink/" not in raw_path or self.command != "PUT")
        entry = {"method": self.command, "path": raw_path, "query": query, "host": self.headers.get("Host"),
                 "acl": self.headers.get("x-amz-acl")}
        try:
            if self.headers.get("Host") != state.host:
                raise Fault(400, "InvalidHost", "the request went to another host")
            if raw_path == SDB_PATH:
                entry["service"] = "sdb"
                form = dict(parse_qsl(body.decode(), keep_blank_values=True))
                entry["form"] = {k: v for k, v in form.items() if k not in ("Signature", "AWSAccessKeyId")}
                verify_v2(state, self.headers["Host"], form)
                entry["verified"] = True
                self.journal(entry)
                return self.simpledb(form)
            entry["service"] = "s3"
            if "X-Amz-Signature" in query:
                verify_presigned(state.access, state.secret, state.region, self.command, self.headers["Host"],
                                 raw_path, query)
                entry["presigned"] = True
            else:
                verify_v4(state, self.command, raw_path, query, self.headers, body)
            entry["verified"] = True
            self.journal(entry)
            return self.s3(raw_path, dict(parse_qsl(query, keep_blank_values=True)), body)
        except Fault as fault:
            # A refusal of a rightly signed request is the service's answer; any other is the client's fault.
            if entry.get("verified"):
                entry["refused"] = fault.code
            else:
                entry["verified"] = False
                entry["fault"] = fault.code
                self.journal(entry)
            if entry.get("service") == "sdb":
                inner = "<Errors><Error><Code>%s</Code><Message>%s</Message></Error></Errors><RequestID>%s</RequestID>"
                return self.xml(fault.status, "Response", inner % (fault.code, escape(fault.message), state.next_id()),
                                SDB_NS)
            inner = "<Code>%s</Code><Message>%s</Message><RequestId>%s</RequestId>"
            self.xml(fault.status, "Error", inner % (fault.code, escape(fault.message), state.next_id()), S3_NS)

    do_GET = do_PUT = do_DELETE = do_POST = do_HEAD = handle_any

    # S3, path-style: the bucket is the first segment of the path.
    def s3(self, raw_path, query, body):
        state = self.server.state
        parts = raw_path.split("/", 2)
        bucket = unquote(parts[1]) if len(parts) > 1 else ""
        key = unquote(parts[2]) if len(parts) > 2 else ""
        with state.lock:
            if not bucket:
                names = "".join("<Bucket><Name>%s</Name><CreationDate>%s</CreationDate></Bucket>" %
                                (escape(name), s3_time(0)) for name in sorted(state.buckets))
                return self.xml(200, "ListAllMyBucketsResult", "<Buckets>%s</Buckets>" % names, S3_NS)
            if not key:
                return self.s3_bucket(bucket, query)
            if bucket not in state.buckets:
                raise Fault(404, "NoSuchBucket", "The specified bucket does not exist")
            objects = state.buckets[bucket]
            if self.command == "PUT":
                objects[key] = (body, time.time())
                return self.answer(200)
            if self.command == "DELETE":
                objects.pop(key, None)
                return self.answer(204)
            if key not in objects:
                raise Fault(404, "NoSuchKey", "The specified key does not exist.")
            data = objects[key][0]
        self.send_object(key, data)

    def send_object(self, key, data):
        if key.startswith("broken/"):
            self.answer(200, data[:len(data) // 2], "application/octet-stream", length=len(data))
            self.close_connection = True
        elif key.startswith("chunked/"):
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"%x\r\n%s\r\n0\r\n\r\n" % (len(data), data))
        elif key.startswith("slow/"):
            self.answer(200, data[:1024], "application/octet-stream", length=len(data))
            self.wfile.flush()
            # Waits, for at most half a minute, for the client to go away.
            self.connection.settimeout(30)
            try:
                self.connection.recv(1)
            except OSError:
                pass
            self.close_connection = True
        else:
            self.answer(200, data, "application/octet-stream")

    def s3_bucket(self, bucket, query):
        state = self.server.state
        if self.command == "PUT":
            if bucket in state.buckets:
                raise Fault(409, "BucketAlreadyOwnedByYou", "Your previous request to create the named bucket succeeded")
            state.buckets[bucket] = {}
            return self.answer(200)
        if bucket not in state.buckets:
            raise Fault(404, "NoSuchBucket", "The specified bucket does not exist")
        if self.command == "DELETE":
            if state.buckets[bucket]:
                raise Fault(409, "BucketNotEmpty", "The bucket you tried to delete is not empty")
            del state.buckets[bucket]
            return self.answer(204)
        prefix, marker = query.get("prefix", ""), query.get("marker", "")
        delimiter, limit = query.get("delimiter", ""), int(query.get("max-keys", "1000"))
        contents, prefixes = [], set()
        for key in sorted(state.buckets[bucket]):
            if not key.startswith(prefix) or key <= marker:
                continue
            rest = key[len(prefix):]
            if delimiter and delimiter in rest:
                prefixes.add(prefix + rest.split(delimiter)[0] + delimiter)
                continue
            contents.append(key)
        truncated = len(contents) > limit
        inner = "<Name>%s</Name><Prefix>%s</Prefix><MaxKeys>%d</MaxKeys><IsTruncated>%s</IsTruncated>" % (
            escape(bucket), escape(prefix), limit, "true" if truncated else "false")
        for key in contents[:limit]:
            data, when = state.buckets[bucket][key]
            inner += "<Contents><Key>%s</Key><LastModified>%s</LastModified><Size>%d</Size></Contents>" % (
                escape(key), s3_time(when), len(data))
        for common in sorted(prefixes):
            inner += "<CommonPrefixes><Prefix>%s</Prefix></CommonPrefixes>" % escape(common)
        self.xml(200, "ListBucketResult", inner, S3_NS)

    # SimpleDB's query interface.
    def simpledb(self, form):
        state = self.server.state
        action = form.get("Action")
        with state.lock:
            handler = getattr(self, "sdb_" + str(action), None)
            if not handler:
                raise Fault(400, "InvalidAction", "unknown action")
            inner = handler(state, form)
            metadata = "<ResponseMetadata><RequestId>%s</RequestId></ResponseMetadata>" % state.next_id()
        self.xml(200, action + "Response", inner + metadata, SDB_NS)

    @staticmethod
    def domain(state, form):
        name = form.get("DomainName", "")
        if name not in state.domains:
            raise Fault(400, "NoSuchDomain", "The specified domain does not exist.")
        return state.domains[name]

    @staticmethod
    def page(names, token):
        start = int(token) if token else 0
        following = str(start + PAGE) if start + PAGE < len(names) else ""
        token_xml = "<NextToken>%s</NextToken>" % following if following else ""
        return names[start:start + PAGE], token_xml

    def sdb_CreateDomain(self, state, form):
        state.domains.setdefault(form["DomainName"], {})
        return ""

    def sdb_DeleteDomain(self, state, form):
        state.domains.pop(form["DomainName"], None)
        return ""

    def sdb_ListDomains(self, state, form):
        names, token = self.page(sorted(state.domains), form.get("NextToken"))
        inner = "".join("<DomainName>%s</DomainName>" % escape(name) for name in names)
        return "<ListDomainsResult>%s%s</ListDomainsResult>" % (inner, token)

    @staticmethod
    def form_items(form):
        items = {}
        for name, value in form.items():
            match = re.match(r"Item\.(\d+)\.(ItemName|Attribute\.(\d+)\.(Name|Value|Replace))$", name)
            if match:
                item = items.setdefault(int(match.group(1)), {"attributes": {}})
                if match.group(2) == "ItemName":
                    item["name"] = value
                else:
                    item["attributes"].setdefault(int(match.group(3)), {})[match.group(4)] = value
        return [(item["name"], [item["attributes"][n] for n in sorted(item["attributes"])])
                for _, item in sorted(items.items())]

    def sdb_BatchPutAttributes(self, state, form):
        domain = self.domain(state, form)
        for name, attributes in self.form_items(form):
            stored = domain.setdefault(name, [])
            for attribute in attributes:
                if attribute.get("Replace") == "true":
                    stored[:] = [pair for pair in stored if pair[0] != attribute["Name"]]
            for attribute in attributes:
                pair = (attribute["Name"], attribute["Value"])
                if pair not in stored:
                    stored.append(pair)
        return ""

    def sdb_BatchDeleteAttributes(self, state, form):
        domain = self.domain(state, form)
        for name, attributes in self.form_items(form):
            if not attributes:
                domain.pop(name, None)
            elif name in domain:
                doomed = [(attribute["Name"], attribute["Value"]) for attribute in attributes]
                domain[name] = [pair for pair in domain[name] if pair not in doomed]
        return ""

    @staticmethod
    def attributes_xml(pairs):
        return "".join("<Attribute><Name>%s</Name><Value>%s</Value></Attribute>" % (escape(n), escape(v))
                       for n, v in pairs)

    def sdb_GetAttributes(self, state, form):
        pairs = self.domain(state, form).get(form.get("ItemName"), [])
        return "<GetAttributesResult>%s</GetAttributesResult>" % self.attributes_xml(pairs)

    def sdb_Select(self, state, form):
        match = re.match(r"select \* from `?([A-Za-z0-9_.-]+)`?$", form.get("SelectExpression", ""))
        if not match:
            raise Fault(400, "InvalidQueryExpression", "The specified query expression syntax is not valid.")
        domain = self.domain(state, {"DomainName": match.group(1)})
        names, token = self.page(sorted(domain), form.get("NextToken"))
        inner = "".join("<Item><Name>%s</Name>%s</Item>" % (escape(name), self.attributes_xml(domain[name]))
                        for name in names)
        return "<SelectResult>%s%s</SelectResult>" % (inner, token)


def serve(port_file, access, secret, region):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.state = State(access, secret, region)
    server.state.host = "127.0.0.1:%d" % server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(port_file + ".part", "w") as out:
        out.write("%d %d" % (server.server_address[1], os.getpid()))
    os.rename(port_file + ".part", port_file)
    time.sleep(LIFETIME)


def verify_url(url, access, secret, region):
    split = urlsplit(url)
    method = "HEAD" if "HEAD" in sys.argv[6:] else "PUT" if "PUT" in sys.argv[6:] else "GET"
    try:
        given = verify_presigned(access, secret, region, method, split.netloc, split.path, split.query)
        print("valid %s %s expires %s type %s" % (split.scheme, method, given["X-Amz-Expires"],
                                                  given.get("response-content-type")))
    except Fault as fault:
        print("invalid: %s" % fault.message)


if __name__ == "__main__":
    if sys.argv[1] == "serve":
        serve(*sys.argv[2:6])
    else:
        verify_url(*sys.argv[2:6])
