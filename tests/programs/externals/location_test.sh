#!/usr/bin/env bash
# Runs location.kiv with no location service and no geocoder, and then against a mock location service
# (geoclue_mock.py) on a private bus that stands for the system bus, with a geocoder on a loopback port.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null && command -v GeodSolve >/dev/null || exit 77
scratch=$(mktemp -d)
/usr/bin/python3 tests/programs/externals/geocoder_server.py "$scratch/port" &
geocoder=$!
trap 'kill $geocoder; rm -rf "$scratch"' EXIT
for _ in $(seq 600); do [[ -s $scratch/port ]] && break; sleep 0.1; done
test=tests/programs/externals/location.kiv
# With no bus at all, as with a bus that has no location service.
DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/vexel-test-bus tests/harness/run-script-test "$program" "$test" testNo
dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    tests/harness/run-script-test "$0" "$1" "testNo|testAnywhere"
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/geoclue_mock.py &
    mock=$!
    # The last test ends this service and starts another; both go with the bus.
    export GEOCLUE_MOCK=$mock
    trap "kill $mock 2>/dev/null || true" EXIT
    gdbus wait --system --timeout 20 org.freedesktop.GeoClue2
    TOLV_CL_GEOCODER=http://127.0.0.1:$2 tests/harness/run-script-test "$0" "$1" testService' \
    "$program" "$test" "$(cat "$scratch/port")"
