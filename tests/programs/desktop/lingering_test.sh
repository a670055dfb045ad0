#!/usr/bin/env bash
# Closing the last window ends the program only once nothing else can bring it work: a message still to be sent and
# an open socket keep it running.
#
#     lingering_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/lingering.kiv
wait_for_window Lingering || finish
expect_events opened
wmctrl -i -c "$window"
expect_events closed
program_has_ended && fail "the program ended with a message still to come"
wait_until grep -q "^listening " "$log" || fail "the message did not come after the window closed"
port=$(sed -n 's/^listening //p' "$log")
sleep 0.5
program_has_ended && fail "the program ended with a socket open"
python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 5).recv(1)' "$port"
wait_for_line connected
wait_until program_has_ended || fail "the program goes on with nothing left to wait for"
finish
