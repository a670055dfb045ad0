#!/usr/bin/env bash
# In secure mode a browser widget in a real window makes no page: neither an address nor a page given as text reaches
# the network, and the widget says why it shows nothing.
#
#     secure_browser_test.sh program
source "$(dirname "$0")/desktop.sh"

# A listener on a free port of 127.0.0.1 that notes each connection made to it.
/usr/bin/python3 -c '
import os, socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
with open(sys.argv[1] + ".part", "w") as port:
    port.write(str(server.getsockname()[1]))
os.rename(sys.argv[1] + ".part", sys.argv[1])
while True:
    connection, _ = server.accept()
    with open(sys.argv[2], "a") as heard:
        heard.write("connected\n")
    connection.close()
' "$work/port" "$work/heard" &
pids+=($!)
wait_until test -s "$work/port" || { echo "the listener did not start"; exit 1; }
export PAGE_URL=http://127.0.0.1:$(cat "$work/port")/

start_desktop
start_stack -f tests/programs/desktop/stacks/secure_browser.kiv
wait_for_window "Secure Browser" || finish
wait_for_line "do The browser cannot show a page in secure mode."
wait_for_line finished
[[ ! -e $work/heard ]] || fail "the browser reached the network in secure mode"
grep -qi "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
