#!/usr/bin/env bash
# Ctrl with the full stop ends a fetch of a URL whose server never answers, long before the socket time-out: the fetch
# waits in a wait that hears the key.
#
#     url_abort_test.sh program
source "$(dirname "$0")/desktop.sh"

# A server that takes connections and never answers them.
/usr/bin/python3 -c '
import socket, sys, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen()
print(server.getsockname()[1], flush=True)
kept = []
while True:
    kept.append(server.accept())
' >"$work/port" &
pids+=($!)
wait_until test -s "$work/port" || { echo "the server did not start"; exit 1; }
export SLOW_URL="http://127.0.0.1:$(head -n 1 "$work/port")/"

start_desktop
start_stack tests/programs/desktop/stacks/slow_url.kiv
wait_for_window SlowUrl || finish
wait_for_line opened
wait_for_focus
xdotool mousemove --window "$window" 50 50 click 1
wait_for_line fetching
sleep 0.5
started=$(date +%s)
xdotool key ctrl+period
wait_for_line "fetched error interrupted"
(($(date +%s) - started < 5)) || fail "the fetch went on for $(($(date +%s) - started)) seconds after the abort key"
finish
