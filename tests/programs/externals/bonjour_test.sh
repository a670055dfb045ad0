#!/usr/bin/env bash
# The Bonjour external against a real avahi-daemon, on a message bus of its own, in a network namespace whose one
# link is a veth pair: avahi-publish and avahi-browse are its peers. First the external runs with no daemon at all.
# Skipped where no namespace can be made.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
test_stack=tests/programs/externals/bonjour.kiv
source tests/programs/externals/avahi_host.sh

if [[ ${2-} != --inside ]]; then
    unshare -n -m true 2>/dev/null || exit 77
    command -v avahi-daemon >/dev/null || exit 77
    exec unshare -n -m "$0" "$program" --inside
fi

place=$(mktemp -d)
pids=()
finish() {
    ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null
    rm -rf "$place"
}
trap finish EXIT

# The daemons keep their sockets and process files under /run, which is this namespace's own.
mount -t tmpfs none /run
mkdir -p /run/avahi-daemon /run/dbus
ip link set lo up
ip link add veth0 type veth peer name veth1
ip addr add 10.77.0.1/24 dev veth0
# A second address, so that a host with more than one is seen with all of them.
ip addr add 10.77.0.2/24 dev veth0
ip link set veth0 up
ip link set veth1 up

tests/harness/run-script-test "$program" "$test_stack" testWithoutADaemonNothingIsFound

write_avahi_host_config "$place"
start_avahi_host "$place" veth0 host
daemon=$avahi_pid
pids+=("$bus_pid" "$daemon")
avahi-publish -s "Peer Service" _vxpeer._tcp 5150 >"$place/publish.log" 2>&1 &
publisher=$!
pids+=($publisher)
for _ in $(seq 600); do grep -q Established "$place/publish.log" && break; sleep 0.1; done

export BONJOUR_PUBLISHER=$publisher
tests/harness/run-script-test "$program" "$test_stack" "testASearchFindsAndLosesAService|testARegistrationIsSeenUntilItStops"
BONJOUR_DAEMON=$daemon tests/harness/run-script-test "$program" "$test_stack" testARegistrationEndsWhenTheDaemonGoes
