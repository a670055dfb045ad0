#!/usr/bin/env bash
# The socket external looks host names up without holding the script: a name server of the test's own holds its
# answer until the script, whose open has returned, lets it go. In a network and mount namespace of its own, where
# the name server is 127.0.0.1. Skipped where no namespace can be made.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."

if [[ ${2-} != --inside ]]; then
    unshare -n -m true 2>/dev/null || exit 77
    exec unshare -n -m "$0" "$program" --inside
fi

place=$(mktemp -d)
server=
finish() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    rm -rf "$place"
}
trap finish EXIT

ip link set lo up
printf 'nameserver 127.0.0.1\noptions timeout:2 attempts:1\n' >"$place/resolv.conf"
mount --bind "$place/resolv.conf" /etc/resolv.conf
/usr/bin/python3 tests/programs/externals/held_name_server.py "$place/ready" "$place/release" &
server=$!
for _ in $(seq 1200); do [[ -s $place/ready ]] && break; sleep 0.05; done

export SOCKET_LOOKUP_RELEASE=$place/release
tests/harness/run-script-test "$program" tests/programs/externals/socket_lookup.kiv
