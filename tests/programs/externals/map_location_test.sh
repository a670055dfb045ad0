#!/usr/bin/env bash
# Runs map_location.kiv against a mock location service (geoclue_mock.py) on a private bus that stands for the
# system bus.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/geoclue_mock.py &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --system --timeout 20 org.freedesktop.GeoClue2
    tests/harness/run-script-test "$0" "$1"' "$program" tests/programs/externals/map_location.kiv
