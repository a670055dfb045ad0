#!/usr/bin/env bash
# Runs screen.kiv with the backlights of backlights.umockdev in place of the machine's, and once more with none.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
command -v umockdev-run >/dev/null || exit 77
# The sanitizers' runtime has to come first among the libraries, where umockdev's preload now stands.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
umockdev-run --device tests/programs/externals/backlights.umockdev -- \
    tests/harness/run-script-test "$program" tests/programs/externals/screen.kiv testBacklit
BACKLIGHTS=none umockdev-run -- tests/harness/run-script-test "$program" tests/programs/externals/screen.kiv testWithout
