#!/usr/bin/env bash
# with_system_log.sh PROGRAM TEST.kiv: runs the test stack with a system log of its own, whose lines it finds in the
# file $TEST_SYSTEM_LOG. In a mount namespace /dev is made anew, with the devices that the program needs and a /dev/log
# socket whose lines a listener appends to that file. Skipped where no namespace can be made.
set -euo pipefail
program=$(realpath "$1")
stack=$2
cd "$(dirname "$0")/../../.."
unshare -m true 2>/dev/null || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TEST_SYSTEM_LOG=$scratch/log.txt

# shellcheck disable=SC2016
unshare -m --propagation private bash -c '
    set -euo pipefail
    scratch=$1
    mkdir "$scratch/dev"
    mount --rbind /dev "$scratch/dev"
    mount -t tmpfs none /dev
    for node in null zero full random urandom tty; do
        touch "/dev/$node"
        mount --bind "$scratch/dev/$node" "/dev/$node"
    done
    mkdir /dev/shm /dev/pts
    mount --rbind "$scratch/dev/shm" /dev/shm
    mount --rbind "$scratch/dev/pts" /dev/pts
    ln -s /proc/self/fd /dev/fd
    ln -s /proc/self/fd/0 /dev/stdin
    ln -s /proc/self/fd/1 /dev/stdout
    ln -s /proc/self/fd/2 /dev/stderr
    /usr/bin/python3 -c "
import socket, sys
log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
log.bind(\"/dev/log\")
with open(sys.argv[1], \"ab\", buffering=0) as out:
    while True:
        out.write(log.recv(65536) + b\"\\n\")
" "$TEST_SYSTEM_LOG" &
    listener=$!
    trap "kill $listener" EXIT
    for _ in $(seq 1200); do [[ -S /dev/log ]] && break; sleep 0.05; done
    tests/harness/run-script-test "$2" "$3"
' bash "$scratch" "$program" "$stack"
