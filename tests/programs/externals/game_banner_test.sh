#!/usr/bin/env bash
# The game services' banner on a private session bus: first with no notification service on it, then with the
# notification service of python-dbusmock, which records what the banner asked of it.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null || exit 77
test=tests/programs/externals/game_banner.kiv
exec dbus-run-session -- bash -c '
    set -euo pipefail
    tests/harness/run-script-test "$0" "$1" :testWithoutANotificationService
    /usr/bin/python3 -m dbusmock --template notification_daemon &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --session --timeout 20 org.freedesktop.Notifications
    tests/harness/run-script-test "$0" "$1" :testTheNotificationServiceShowsIt' "$program" "$test"
