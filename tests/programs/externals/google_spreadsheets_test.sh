#!/usr/bin/env bash
# Runs google_spreadsheets.kiv against google_server.py on a loopback port, whose oauthlib judges the sign-in and
# every token: first with no Secret Service, where authorizations are kept in memory only, then with a keyring of its
# own on a private session bus, where they are kept between runs.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import oauthlib' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null && command -v gdbus >/dev/null &&
    command -v secret-tool >/dev/null || exit 77
scratch=$(mktemp -d)
/usr/bin/python3 tests/programs/externals/google_server.py "$scratch/port" &
service=$!
trap 'kill $service; rm -rf "$scratch"' EXIT
for _ in $(seq 600); do [[ -s $scratch/port ]] && break; sleep 0.1; done
port=$(cat "$scratch/port")

mkdir -p "$scratch/data/applications" "$scratch/config" "$scratch/home"
printf '[Desktop Entry]\nType=Application\nName=Test browser\nExec=/usr/bin/python3 %s %%u\nMimeType=x-scheme-handler/http;\n' \
    "$PWD/tests/programs/externals/google_browser.py" >"$scratch/data/applications/test-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n' >"$scratch/config/mimeapps.list"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_DATA_DIRS=$scratch/data
export TOLV_GOOGLE_AUTH=http://127.0.0.1:$port/o/oauth2/auth TOLV_GOOGLE_TOKEN=http://127.0.0.1:$port/o/oauth2/token
export TOLV_GOOGLE_SPREADSHEETS=http://127.0.0.1:$port GOOGLE_TEST_FORGED=$scratch/forged
export GOOGLE_TEST_BROWSER_RUNS=$scratch/runs
test=tests/programs/externals/google_spreadsheets.kiv

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus \
    tests/harness/run-script-test "$program" "$test" testAlone
if grep -rqs refresh "$scratch/home" "$scratch/data/applications" "$scratch/config"; then
    echo "a token was written to a file" >&2
    exit 1
fi

# A locale whose decimal separator is a comma, made here where the machine has none.
mkdir "$scratch/locales"
if localedef -i de_DE -f UTF-8 "$scratch/locales/de_DE.UTF-8" 2>/dev/null; then
    env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus LOCPATH=$scratch/locales \
        LC_NUMERIC=de_DE.UTF-8 tests/harness/run-script-test "$program" "$test" testLocale
fi

mkdir "$scratch/empty"
env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus XDG_DATA_HOME=$scratch/empty \
    XDG_DATA_DIRS=$scratch/empty XDG_CONFIG_HOME=$scratch/empty XDG_CONFIG_DIRS=$scratch/empty \
    tests/harness/run-script-test "$program" "$test" testNoBrowser

dbus-run-session -- bash -c '
    set -euo pipefail
    source tests/programs/externals/keyring.sh
    tests/harness/run-script-test "$0" "$1" testKeyringSignsIn
    [[ $(secret-tool lookup service google account vexel-test) == *refresh_token=* ]]
    runs=$(wc -l <"$GOOGLE_TEST_BROWSER_RUNS")
    tests/harness/run-script-test "$0" "$1" testKeyringFindsTheSavedSignIn
    # The saved authorization signed in without the browser.
    [[ $(wc -l <"$GOOGLE_TEST_BROWSER_RUNS") == "$runs" ]]' "$program" "$test"
