#!/usr/bin/env bash
# Runs dropbox.kiv against dropbox_server.py on a loopback port: first with no Secret Service, where the token is kept
# in memory only, then with a keyring of its own on a private session bus, where it is kept between runs.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import oauthlib' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null && command -v secret-tool \
    >/dev/null || exit 77
scratch=$(mktemp -d)
/usr/bin/python3 tests/programs/externals/dropbox_server.py "$scratch/port" &
service=$!
trap 'kill $service; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [[ -s $scratch/port ]] && break; sleep 0.1; done
port=$(cat "$scratch/port")

# The desktop's browser is a stand-in that signs in at the page it is given and writes where the service sends it.
mkdir -p "$scratch/data/applications" "$scratch/config" "$scratch/home"
cat >"$scratch/browser" <<SCRIPT
#!/bin/sh
curl -s "\$1" >"$scratch/reply.partial" && mv "$scratch/reply.partial" "$scratch/reply"
SCRIPT
chmod +x "$scratch/browser"
printf '[Desktop Entry]\nType=Application\nName=Test browser\nExec=%s %%u\nMimeType=x-scheme-handler/http;\n' \
    "$scratch/browser" >"$scratch/data/applications/test-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n' >"$scratch/config/mimeapps.list"

export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_DATA_DIRS=$scratch/data
export TOLV_DROPBOX_API=http://127.0.0.1:$port/1 TOLV_DROPBOX_CONTENT=http://127.0.0.1:$port/1
export TOLV_DROPBOX_WEB=http://127.0.0.1:$port/1 DROPBOX_TEST_REPLY=$scratch/reply
test=tests/programs/externals/dropbox.kiv

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus \
    tests/harness/run-script-test "$program" "$test" testAny
# With nowhere to keep it, the token was never written down.
if grep -rqs usersecret "$scratch/home" "$scratch/data" "$scratch/config"; then
    echo "the token was written to a file" >&2
    exit 1
fi

dbus-run-session -- bash -c '
    set -euo pipefail
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    tests/harness/run-script-test "$0" "$1" testKeyringKeepsTheToken
    [[ $(secret-tool lookup service dropbox account testappkey) == *oauth_token_secret=usersecret* ]]
    tests/harness/run-script-test "$0" "$1" testKeyringLinksWithTheKeptToken
    [[ -z $(secret-tool lookup service dropbox account testappkey) ]]' "$program" "$test"
