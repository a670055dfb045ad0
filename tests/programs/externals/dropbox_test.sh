#!/usr/bin/env bash
# Runs dropbox.kiv against dropbox_server.py on a loopback port: first with no Secret Service, where the token is kept
# in memory only, then with a keyring of its own on a private session bus, where it is kept between runs.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
source tests/programs/externals/dropbox_fixture.sh
test=tests/programs/externals/dropbox.kiv

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus \
    tests/harness/run-script-test "$program" "$test" testAny
# With nowhere to keep it, the token was never written down.
if grep -rqs usersecret "$scratch/home" "$scratch/data" "$scratch/config"; then
    echo "the token was written to a file" >&2
    exit 1
fi

# A service whose certificate nobody vouches for is refused.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -days 1 \
    -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
/usr/bin/python3 -c '
import http.server, ssl, sys
server = http.server.HTTPServer(("127.0.0.1", 0), http.server.BaseHTTPRequestHandler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
open(sys.argv[3], "w").write(str(server.server_address[1]))
server.timeout = 60
server.handle_request()' "$scratch/cert.pem" "$scratch/key.pem" "$scratch/tls-port" &
for _ in $(seq 600); do [[ -s $scratch/tls-port ]] && break; sleep 0.1; done
env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus \
    TOLV_DROPBOX_API=https://127.0.0.1:$(cat "$scratch/tls-port")/1 \
    tests/harness/run-script-test "$program" "$test" testUnverifiedPeerIsRefused

dbus-run-session -- bash -c '
    set -euo pipefail
    source tests/programs/externals/keyring.sh
    tests/harness/run-script-test "$0" "$1" testKeyringKeepsTheToken
    [[ $(secret-tool lookup service dropbox account testappkey) == *oauth_token_secret=usersecret* ]]
    tests/harness/run-script-test "$0" "$1" testKeyringLinksWithTheKeptToken
    [[ -z $(secret-tool lookup service dropbox account testappkey) ]]' "$program" "$test"
