#!/usr/bin/env bash
# Runs bluetooth_le.kiv with no bus at all, and then against bluez_gatt_mock.py on a private bus that stands for the
# system bus: first with no adapter, then with one adapter and a peripheral that has a small GATT tree.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
test=tests/programs/externals/bluetooth_le.kiv
DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/vexel-test-bus tests/harness/run-script-test "$program" "$test" :testNoBus
exec dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/bluez_gatt_mock.py &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --system --timeout 20 org.bluez
    tests/harness/run-script-test "$0" "$1" :testNoAdapter
    mock() { gdbus call --system --dest org.bluez --object-path / --method org.bluez.Mock.$1 "${@:2}" >/dev/null; }
    mock AddAdapter hci0 vexel
    mock AddDevice hci0 11:22:33:44:55:66 Heart
    mock AddGattTree /org/bluez/hci0/dev_11_22_33_44_55_66
    mock AddPeripheralManagers /org/bluez/hci0
    tests/harness/run-script-test "$0" "$1" :testBlueZ' "$program" "$test"
