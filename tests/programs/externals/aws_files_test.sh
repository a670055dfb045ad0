#!/usr/bin/env bash
# Runs aws_files.kiv as a user who is not root, to whom a read-only file is read-only.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod a+rwx "$scratch"
HOME=$scratch TMPDIR=$scratch setpriv --reuid=65534 --regid=65534 --clear-groups \
    tests/harness/run-script-test "$program" tests/programs/externals/aws_files.kiv
