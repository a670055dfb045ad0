#!/usr/bin/env bash
# Runs screen.kiv with the backlights of backlights.umockdev in place of the machine's, and once more with none. Then,
# with the panel's level made read-only in a mount namespace of its own, against python3-dbusmock's logind template on
# a private bus that stands for the system bus: the level then goes through the login manager's session.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
command -v umockdev-run >/dev/null || exit 77
# The sanitizers' runtime has to come first among the libraries, where umockdev's preload now stands.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
test=tests/programs/externals/screen.kiv
umockdev-run --device tests/programs/externals/backlights.umockdev -- \
    tests/harness/run-script-test "$program" "$test" testBacklit
BACKLIGHTS=none umockdev-run -- tests/harness/run-script-test "$program" "$test" testWithout
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null && unshare -m true 2>/dev/null || exit 77
exec dbus-run-session -- bash -c '
    set -euo pipefail
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --system --template logind >/dev/null &
    mock=$!
    trap "kill $mock" EXIT
    gdbus wait --system --timeout 20 org.freedesktop.login1
    logind() { gdbus call --system --dest org.freedesktop.login1 --object-path "$1" --method "$2" "${@:3}" >/dev/null; }
    # The login manager answers for the caller'"'"'s own session at "auto"; this one keeps the last level it was given.
    logind /org/freedesktop/login1 org.freedesktop.DBus.Mock.AddSession auto seat0 0 root true
    session=/org/freedesktop/login1/session/auto
    logind $session org.freedesktop.DBus.Mock.AddProperty org.freedesktop.login1.Session LastBrightness "<\"\">"
    logind $session org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Session SetBrightness ssu "" \
        "self.UpdateProperties(\"org.freedesktop.login1.Session\", {\"LastBrightness\": \" \".join(map(str, args))})"
    umockdev-run --device tests/programs/externals/backlights.umockdev -- unshare -m bash -c "
        level=\$(realpath \$UMOCKDEV_DIR/sys/class/backlight/panel_firmware)/brightness
        mount --bind \$level \$level && mount -o remount,bind,ro \$level
        tests/harness/run-script-test \"\$0\" \"\$1\" testReadOnly" "$0" "$1"' "$program" "$test"
