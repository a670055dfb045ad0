#!/usr/bin/env bash
# Runs device_name.kiv with a host name of its own (a UTS namespace) and an /etc that it may change (an overlay in a
# mount namespace), so that the machine's own names stay as they are. Skipped where neither can be made.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
unshare -u -m true 2>/dev/null || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/upper" "$scratch/work"
exec unshare -u -m bash -c '
    mount --make-rprivate / &&
    mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1/upper,workdir=$1/work" /etc &&
    rm -f /etc/machine-info && hostname vexel-test-host &&
    exec tests/harness/run-script-test "$0" tests/programs/externals/device_name.kiv' "$program" "$scratch"
