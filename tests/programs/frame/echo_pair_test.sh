#!/usr/bin/env bash
# The echo pair of the examples, as a user runs it: the server goes on listening while clients come and go, and the
# client writes back what it sent, ends with status 0, and says when there is no server.
#
#     echo_pair_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$(realpath "$1")
work=$(mktemp -d)
server_pid=
cleanup() {
    [[ -z $server_pid ]] || kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0

fail() {
    echo "$*"
    ((++failures))
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_server: starts the server on a free port, and waits for it to say that it listens. Another program may take
# the port between the look and the server's start; the server then says so and ends, and another port is tried.
start_server() {
    local tries
    port=$(free_port)
    "$program" -ui examples/echo_server.kiv "$port" 2>"$work/server" &
    server_pid=$!
    for ((tries = 0; tries < 600; ++tries)); do
        grep -q "^listening on port $port\$" "$work/server" && return 0
        kill -0 "$server_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    kill "$server_pid"
    return 1
}

for _ in 1 2 3 4 5; do
    start_server && break
done
grep -q "^listening on port $port\$" "$work/server" || fail "the server never listened: $(<"$work/server")"

# Two clients, one after the other, with text beyond ASCII.
for lines in $'one\ntwo words\n' $'caf\xc3\xa9\n\nlast\n'; do
    output=$(printf '%s' "$lines" | timeout 20 "$program" -ui examples/echo_client.kiv "127.0.0.1:$port" 2>"$work/client")
    status=$?
    [[ $status == 0 && $output$'\n' == "$lines" && ! -s $work/client ]] ||
        fail "the client sent $(printf %q "$lines") and got $status, $(printf %q "$output") and $(<"$work/client")"
done
kill -0 "$server_pid" 2>/dev/null || fail "the server ended after its clients left"
[[ $(grep -c " came$" "$work/server") == 2 && $(grep -c " left$" "$work/server") == 2 ]] ||
    fail "the server did not report both clients: $(<"$work/server")"

# No server on the port: the client says so and fails.
kill "$server_pid"
wait "$server_pid" 2>/dev/null
server_pid=
errors=$(echo x | timeout 20 "$program" -ui examples/echo_client.kiv "127.0.0.1:$port" 2>&1 >/dev/null)
status=$?
[[ $status == 1 && $errors == "echo_client: 127.0.0.1:$port: "* ]] ||
    fail "with no server: expected status 1 and a complaint, got $status and \"$errors\""
((failures == 0))
