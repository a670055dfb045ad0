#!/usr/bin/env bash
# A standalone application runs its main stack with the capsule's other sections (an auxiliary stack, an external
# found through a library mapping or a redirect, a font, a module and a startup script whose globals stay, with text
# that the native characters lack), as a standalone: its environment is "standalone application", it has no
# "_internal", and every argument is an argument.
# A capsule spilled into a file of its own is read from beside the program.
#
#     standalone_test.sh program
set -u
cd "$(dirname "$0")/../../.."
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "$*"
    ((++failures))
}

# The external and the font lie in folders of the application's, under names that only its mappings give.
mkdir -p "$work/code" "$work/fonts"
cp "$(dirname "$program")/externals/vxtest.so" "$work/code/echoing.so"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/fonts/"

# build OUTPUT SPILL MAPPING...: the mappings are redirects, or library entries when the spill file is not given.
build() {
    local output=$1 spill=$2 redirects= library=
    shift 2
    if [[ -n $spill ]]; then redirects=$*; else library=$*; fi
    DEPLOY_ENGINE=$(dirname "$program")/vexel-standalone DEPLOY_OUTPUT=$output DEPLOY_SPILL=$spill \
        DEPLOY_EXTERNALS=echoing DEPLOY_REDIRECTS=$redirects DEPLOY_LIBRARY=$library DEPLOY_FONTS=fonts/DejaVuSans.ttf \
        DEPLOY_MODULES=$(dirname "$program")/tally.vxm \
        "$program" -ui tests/programs/ide/stacks/deploy_standalone.kiv 2>"$work/log" >/dev/null </dev/null
    grep -qx "deployed:" "$work/log" || fail "the build of $output failed: $(cat "$work/log")"
}

expected="environment:standalone application
arguments:3 first second
startup script:ran declared café 日本
font:fonts/DejaVuSans.ttf
auxiliary:StandaloneHelper
external:hello
module:true
internal:241,_internal"

build "$work/inside" "" "echoing:$work/code/echoing.so"
(cd / && "$work/inside" -ui first second 2>"$work/inside.log" >/dev/null </dev/null)
[[ $(cat "$work/inside.log") == "$expected" ]] || fail "inside: $(cat "$work/inside.log")"

build "$work/spilled" "$work/spilled.capsule" "echoing:code/echoing.so"
[[ -s $work/spilled.capsule ]] || fail "nothing was spilled"
(cd / && "$work/spilled" -ui first second 2>"$work/spilled.log" >/dev/null </dev/null)
[[ $(cat "$work/spilled.log") == "$expected" ]] || fail "spilled: $(cat "$work/spilled.log")"

# A damaged capsule, or a size word larger than the section, stops the start with a message, not a crash.
printf 'x' | dd of="$work/spilled.capsule" bs=1 seek=10 conv=notrunc 2>/dev/null
project=$(readelf -SW "$work/inside" | awk '$2 == ".project" { print $5 }')
printf '\xf0\xff\xff\x7f' | dd of="$work/inside" bs=1 seek=$((16#$project)) conv=notrunc 2>/dev/null
for damaged in spilled inside; do
    "$work/$damaged" -ui 2>"$work/damaged.log" >/dev/null </dev/null
    status=$?
    ((status == 2)) || fail "a damaged $damaged capsule ended with $status"
    grep -q "missing or damaged" "$work/damaged.log" || fail "damaged $damaged: $(cat "$work/damaged.log")"
done
((failures == 0))
