#!/usr/bin/env bash
# Runs beacons.kiv against bluez_beacon_mock.py and geoclue_mock.py on a private bus that stands for the system bus: first with no
# adapter, then with one adapter that hears beacons and can broadcast.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
test=tests/programs/externals/beacons.kiv
# With no bus at all, as with a BlueZ that has no adapter.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/vexel-test-bus tests/harness/run-script-test "$program" "$test" testNo
exec dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/bluez_beacon_mock.py >/dev/null &
    mock=$!
    # Circular regions follow the locations of the location service.
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/geoclue_mock.py >/dev/null &
    location=$!
    trap "kill $mock $location" EXIT
    gdbus wait --system --timeout 20 org.bluez
    gdbus wait --system --timeout 20 org.freedesktop.GeoClue2
    tests/harness/run-script-test "$0" "$1" testNo
    mock() { gdbus call --system --dest org.bluez --object-path / --method org.bluez.Mock.$1 "${@:2}" >/dev/null; }
    mock AddAdapter hci0 vexel
    mock AddBroadcaster /org/bluez/hci0
    tests/harness/run-script-test "$0" "$1" testRadio' "$program" "$test"
