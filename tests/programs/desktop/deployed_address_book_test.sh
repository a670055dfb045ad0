#!/usr/bin/env bash
# The address book built into a standalone application for Linux: the file passes readelf, its capsule is read back
# by a decoder of its own, and the program runs from another folder in a real window, makes its book and opens it
# again on its second run.
#
#     deployed_address_book_test.sh program
source "$(dirname "$0")/desktop.sh"

engine=$(dirname "$program")/vexel-standalone
elsewhere=$work/elsewhere
mkdir -p "$elsewhere/bin"
application=$elsewhere/bin/AddressBook

DEPLOY_ENGINE=$engine DEPLOY_STACK=$PWD/examples/address_book.kiv DEPLOY_OUTPUT=$application \
    "$program" -ui tests/programs/desktop/stacks/deploy_linux.kiv 2>"$log" >/dev/null </dev/null
logged "deployed:" || fail "the build failed: $(cat "$log")"
[[ -x $application ]] || fail "the application is not executable"

readelf -aW "$application" >/dev/null 2>"$work/readelf" || fail "readelf failed"
[[ -s $work/readelf ]] && fail "readelf warns: $(head -5 "$work/readelf")"
/usr/bin/python3 tests/programs/desktop/capsule_decode.py "$application" examples/address_book.kiv >"$work/sections" ||
    fail "the capsule does not decode: $(cat "$work/sections")"

# The application's folder holds what the deploy stack puts beside it, the engine's plug-ins, and it runs with another
# folder as its current one.
cp "$(dirname "$program")"/libvexel-*.so "$(dirname "$program")"/vexel-*.so "$elsewhere/bin"
run_application() {
    : >"$log"
    (cd "$elsewhere" && exec "$application" 2>>"$log" >/dev/null </dev/null) &
    program_pid=$!
    pids+=($program_pid)
}

export ADDRESS_BOOK_FILE="$elsewhere/book.vxs"
start_desktop
run_application
wait_for_window "Address book" || finish
wait_until test -s "$ADDRESS_BOOK_FILE" || fail "the first run saved no book"
xdotool windowactivate --sync "$window" 2>/dev/null
wait_for_focus
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the program"

run_application
wait_for_window "Address book" || finish
xdotool windowactivate --sync "$window" 2>/dev/null
wait_for_focus
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the second run"
grep -q "error" "$log" && fail "the application failed: $(cat "$log")"
finish
