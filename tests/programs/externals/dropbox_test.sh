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

dbus-run-session -- bash -c '
    set -euo pipefail
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    tests/harness/run-script-test "$0" "$1" testKeyringKeepsTheToken
    [[ $(secret-tool lookup service dropbox account testappkey) == *oauth_token_secret=usersecret* ]]
    tests/harness/run-script-test "$0" "$1" testKeyringLinksWithTheKeptToken
    [[ -z $(secret-tool lookup service dropbox account testappkey) ]]' "$program" "$test"
