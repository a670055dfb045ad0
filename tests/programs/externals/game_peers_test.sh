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
    sed "s/@INTERFACE@/$interface/" "$place/avahi.conf.in" >"$place/avahi-$name.conf"
    dbus-daemon --config-file="$place/bus.conf" --nofork >"$place/bus-$name.log" 2>&1 &
    echo $! >>"$place/pids"
    for _ in $(seq 100); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.1; done
    avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$place/avahi-$name.conf" >"$place/avahi-$name.log" 2>&1 &
    echo $! >>"$place/pids"
    for _ in $(seq 100); do avahi-browse -at >/dev/null 2>&1 && break; sleep 0.1; done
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

cat >"$place/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
cat >"$place/avahi.conf.in" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=@INTERFACE@
[wide-area]
enable-wide-area=no
[publish]
publish-workstation=no
CONF

# The second host: namespaces held open by a sleeping process, which the far end of the pair moves into.
unshare -n -m -u sleep infinity &
holder=$!
for _ in $(seq 100); do [[ $(readlink /proc/$holder/ns/net) != $(readlink /proc/self/ns/net) ]] && break; sleep 0.1; done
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
