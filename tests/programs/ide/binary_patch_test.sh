#!/usr/bin/env bash
# Patches that "_internal bsdiff" writes, rewrapped into the classic container, turn the old file into the new one
# under Debian's bspatch.
#
#     binary_patch_test.sh program
set -u
cd "$(dirname "$0")/../../.."
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v bspatch >/dev/null || { echo "bspatch is not installed"; exit 1; }

/usr/bin/python3 tests/programs/ide/patch_pairs.py "$work"
failures=0
for old in "$work"/*.old; do
    pair=${old%.old}
    PATCH_OLD=$old PATCH_NEW=$pair.new PATCH_OUT=$pair.patch \
        "$program" -ui tests/programs/ide/stacks/make_patch.kiv 2>"$pair.log" >/dev/null </dev/null
    if ! grep -qx "patched:" "$pair.log"; then
        echo "$(basename "$pair"): $(cat "$pair.log")"
        ((++failures))
        continue
    fi
    /usr/bin/python3 tests/programs/ide/patch_pairs.py --rewrap "$pair.patch" "$pair.bsdiff40" &&
        bspatch "$old" "$pair.result" "$pair.bsdiff40" && cmp -s "$pair.result" "$pair.new" ||
        { echo "$(basename "$pair"): bspatch did not give the new file"; ((++failures)); }
done
((failures == 0))
