#!/usr/bin/env bash
# Runs background_task.kiv with no login manager, and then against python3-dbusmock's logind template on a private bus
# that stands for the system bus.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
test=tests/programs/externals/background_task.kiv
exec dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    tests/harness/run-script-test "$0" "$1" testNo
    /usr/bin/python3 -m dbusmock --system --template logind &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --system --timeout 20 org.freedesktop.login1
    tests/harness/run-script-test "$0" "$1" testLogin' "$program" "$test"
