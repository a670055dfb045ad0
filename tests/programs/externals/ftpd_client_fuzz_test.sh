#!/usr/bin/env bash
# A short run of the FTP server's network fuzzer, with a seed of its own so that each run sends the same sessions.
#
# The folders that it watches are hidden from other programs in a mount namespace of the fuzzer's own, so a program
# that walks them meanwhile, as an indexer or a backup would, is not taken for the server leaving its root: one does
# so here throughout the run. Where the system refuses the namespace the folders lie open, and nothing walks them;
# they are then made in the build's folder rather than the temporary folder, which more programs walk.
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../../.."
scratch=$(mktemp -d "$(dirname "$program")/../ftpd-fuzz.XXXXXX")
walker=
finish() {
    [[ -z $walker ]] || kill "$walker" 2>/dev/null
    rm -rf "$scratch"
}
trap finish EXIT
if unshare --user --mount true 2>/dev/null; then
    # It stops with this script, however that ends.
    while kill -0 $$ 2>/dev/null; do find "$scratch" >/dev/null 2>&1; done &
    walker=$!
fi
/usr/bin/python3 fuzz/ftpd_client.py "$program" --seconds 20 --seed 38 --clients 2 --scratch "$scratch"
