#!/usr/bin/env bash
# A short run of the FTP server's network fuzzer, with a seed of its own so that each run sends the same sessions.
#
# The folders that it watches are hidden from other programs in a mount namespace of the fuzzer's own. Where the
# system refuses one they lie open, so they are made in the build's folder rather than the temporary folder, which
# more programs walk.
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../../.."
scratch=$(mktemp -d "$(dirname "$program")/../ftpd-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 fuzz/ftpd_client.py "$program" --seconds 20 --seed 38 --clients 2 --scratch "$scratch"
