#!/usr/bin/env bash
# Runs nic_namespace.kiv in a network namespace of its own, with /sys mounted anew to show it, where the test may add
# interfaces. Skipped where no namespace can be made.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
unshare -n -m true 2>/dev/null || exit 77
exec unshare -n -m bash -c 'mount -t sysfs none /sys && ip link set lo up && exec tests/harness/run-script-test "$0" tests/programs/externals/nic_namespace.kiv' "$program"
