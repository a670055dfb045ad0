#!/usr/bin/env bash
# Runs local_authentication.kiv against a mock fingerprint service (fprintd_mock.py) on a private bus that stands for
# the system bus, and first with no service on that bus and with no bus at all.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
test=tests/programs/externals/local_authentication.kiv
DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/vexel-test-bus tests/harness/run-script-test "$program" "$test" testNo
exec dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    tests/harness/run-script-test "$0" "$1" testNo
    /usr/bin/python3 -m dbusmock --system --template tests/programs/externals/fprintd_mock.py &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --system --timeout 20 net.reactivated.Fprint
    tests/harness/run-script-test "$0" "$1" testReader' "$program" "$test"
