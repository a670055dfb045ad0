#!/usr/bin/env bash
# The game services' peer session between two engines on two hosts: network namespaces joined by a veth pair, each
# with a message bus and an avahi-daemon of its own, and a host name ("gk-a", "gk-b"). The engine on gk-b answers
# whoever connects; the one on gk-a finds it, connects and talks to it, and then meets peers that misbehave
# (game_peer_fake.py). First the external runs with no daemon.
# Skipped where no namespace can be made.
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../../.."
test_stack=tests/programs/externals/game_peers.kiv
source tests/programs/externals/avahi_host.sh

# The host's own bus and daemon, in the namespaces of the caller: --services interface address name folder.
if [[ ${2-} == --services ]]; then
    interface=$3 address=$4 name=$5 place=$6
    hostname "$name"
    # The daemons keep their sockets and process files under /run, which each host has of its own.
    mount -t tmpfs none /run
    mkdir -p /run/avahi-daemon /run/dbus
    ip link set lo up
    ip addr add "$address/24" dev "$interface"
    ip link set "$interface" up
    start_avahi_host "$place" "$interface" "$name"
    echo "$bus_pid" "$avahi_pid" >>"$place/pids"
    exit 0
fi

if [[ ${2-} != --inside ]]; then
    unshare -n -m -u true 2>/dev/null || exit 77
    command -v avahi-daemon >/dev/null || exit 77
    exec unshare -n -m -u "$0" "$program" --inside
fi

place=$(mktemp -d)
touch "$place/pids"
holder=
finish() {
    # shellcheck disable=SC2046
    kill $(cat "$place/pids") $holder 2>/dev/null || true
    rm -rf "$place"
}
trap finish EXIT

mount -t tmpfs none /run
tests/harness/run-script-test "$program" "$test_stack" testWithoutADaemonTheSessionIsUnavailable

write_avahi_host_config "$place"

# The second host: namespaces held open by a sleeping process, which the far end of the pair moves into.
unshare -n -m -u sleep infinity &
holder=$!
for _ in $(seq 600); do [[ $(readlink /proc/$holder/ns/net) != $(readlink /proc/self/ns/net) ]] && break; sleep 0.1; done
ip link add veth0 type veth peer name veth1
ip link set veth1 netns "$holder"
"$0" "$program" --services veth0 10.78.0.1 gk-a "$place"
nsenter -t "$holder" -n -m -u --wd="$PWD" "$0" "$program" --services veth1 10.78.0.2 gk-b "$place"

nsenter -t "$holder" -n -m -u --wd="$PWD" tests/harness/run-script-test "$program" "$test_stack" testAnswerAPeer \
    >"$place/answer.log" 2>&1 &
answerer=$!
status=0
tests/harness/run-script-test "$program" "$test_stack" testFindTalkToAndLoseAPeer || status=$?
wait $answerer || { status=1; echo "gk-b:"; cat "$place/answer.log"; }
GAME_PEERS_PIDS=$place/pids tests/harness/run-script-test "$program" "$test_stack" testTheSessionTellsTheObjectThatStartedIt ||
    status=$?
GAME_PEERS_PIDS=$place/pids tests/harness/run-script-test "$program" "$test_stack" testPeersThatMisbehaveAreLetGo || status=$?
echo "gk-b: $(tail -1 "$place/answer.log")"
exit $status
