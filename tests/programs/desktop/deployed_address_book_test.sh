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

# The build puts the engine's plug-ins beside the application, and nothing else, so it runs from that folder alone,
# with another folder as its current one.
expected_files=$(cd "$(dirname "$program")" && ls libvexel-*.so vexel-*.so | sort)
[[ $(cd "$elsewhere/bin" && ls | grep -vx AddressBook | sort) == "$expected_files" ]] ||
    fail "the application's folder holds: $(ls "$elsewhere/bin")"
cmp -s "$(dirname "$program")/libvexel-gtk.so" "$elsewhere/bin/libvexel-gtk.so" || fail "the toolkit was not copied whole"

# A second build over the first keeps the same plug-ins; one that differs is not replaced.
deploy_again() {
    DEPLOY_ENGINE=$engine DEPLOY_STACK=$PWD/examples/address_book.kiv DEPLOY_OUTPUT=$application \
        "$program" -ui tests/programs/desktop/stacks/deploy_linux.kiv 2>"$log" >/dev/null </dev/null
}
deploy_again
logged "deployed:" || fail "a build over the first failed: $(cat "$log")"
cp "$elsewhere/bin/vexel-pdf-printer.so" "$work/printer"
printf 'x' >>"$elsewhere/bin/vexel-pdf-printer.so"
deploy_again
logged "deployed:a different engine plug-in is already beside the output file" ||
    fail "a different plug-in was overwritten: $(cat "$log")"
cmp -s "$elsewhere/bin/vexel-pdf-printer.so" "$work/printer" && fail "the different plug-in was replaced"
cp "$work/printer" "$elsewhere/bin/vexel-pdf-printer.so"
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
first_window=$window
wait_until test -s "$ADDRESS_BOOK_FILE" || fail "the first run saved no book"
activate_window
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the program; $(input_state)"
wait_until is_gone "$first_window" || fail "the first run's window stayed on the screen"

run_application
wait_for_window "Address book" || finish
activate_window
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the second run; $(input_state)"
grep -q "error" "$log" && fail "the application failed: $(cat "$log")"
finish
