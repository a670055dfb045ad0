#!/usr/bin/env bash
# A standalone application runs its main stack with the capsule's other sections (an auxiliary stack, an external
# found through a library mapping or a redirect, a font, a module and a startup script whose globals stay, with text
# that the native characters lack), as a standalone: its environment is "standalone application", it has no
# "_internal", and every argument is an argument. The external answers a function before a library module of the same
# handler does, and also after a library stack has passed it.
# A capsule spilled into a file of its own is read from beside the program. A program cut short, or a damaged capsule,
# ends the start with status 2.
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
"$(dirname "$program")/vexel-assemble" tests/programs/ide/stacks/echo_library.vxa "$work/echo_library.vxm" ||
    fail "the echo library did not assemble"

# build OUTPUT SPILL MAPPING...: the mappings are redirects, or library entries when the spill file is not given.
build() {
    local output=$1 spill=$2 redirects= library=
    shift 2
    if [[ -n $spill ]]; then redirects=$*; else library=$*; fi
    DEPLOY_ENGINE=$(dirname "$program")/vexel-standalone DEPLOY_OUTPUT=$output DEPLOY_SPILL=$spill \
        DEPLOY_EXTERNALS=echoing DEPLOY_REDIRECTS=$redirects DEPLOY_LIBRARY=$library DEPLOY_FONTS=${FONTS:-fonts/DejaVuSans.ttf} \
        DEPLOY_MODULES="$(dirname "$program")/tally.vxm"$'\n'"$work/echo_library.vxm" \
        "$program" -ui tests/programs/ide/stacks/deploy_standalone.kiv 2>"$work/log" >/dev/null </dev/null
    grep -qx "deployed:" "$work/log" || fail "the build of $output failed: $(cat "$work/log")"
}

expected="environment:standalone application
arguments:3 first second
startup script:ran declared café 日本
font:fonts/DejaVuSans.ttf
auxiliary:StandaloneHelper
external:hello
passed external:again
watched:
module:true
internal:241,_internal"

build "$work/inside" "" "echoing:$work/code/echoing.so"
(cd / && "$work/inside" -ui first second 2>"$work/inside.log" >/dev/null </dev/null)
[[ $(cat "$work/inside.log") == "$expected" ]] || fail "inside: $(cat "$work/inside.log")"

build "$work/spilled" "$work/spilled.capsule" "echoing:code/echoing.so"
[[ -s $work/spilled.capsule ]] || fail "nothing was spilled"
(cd / && "$work/spilled" -ui first second 2>"$work/spilled.log" >/dev/null </dev/null)
[[ $(cat "$work/spilled.log") == "$expected" ]] || fail "spilled: $(cat "$work/spilled.log")"

# A text of native characters whose first bytes are those of the mark that starts a UTF-8 text keeps them.
mkdir -p "$work/Ôªøfonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/Ôªøfonts/"
FONTS=Ôªøfonts/DejaVuSans.ttf build "$work/marked" "" "echoing:$work/code/echoing.so"
(cd / && "$work/marked" -ui first second 2>"$work/marked.log" >/dev/null </dev/null)
grep -qx "font:Ôªøfonts/DejaVuSans.ttf" "$work/marked.log" || fail "marked: $(cat "$work/marked.log")"

# A program cut short, as by an interrupted copy, keeps program headers that map its whole project section: cut
# anywhere in the section, at the first bytes and the last ones and at lengths spread between, it stops the same way
# as a damaged capsule does, without touching the pages that the file no longer holds.
project_offset=$((16#$(readelf -SW "$work/inside" | awk '$2 == ".project" { print $5 }')))
capsule_end=$((project_offset + $(od -An -tu4 -j "$project_offset" -N4 "$work/inside")))
cuts=()
for ((at = project_offset; at < project_offset + 6; ++at)); do cuts+=("$at"); done
for ((step = 1; step < 40; ++step)); do cuts+=($((project_offset + (capsule_end - project_offset) * step / 40))); done
cuts+=($((capsule_end - 1)))
for cut in "${cuts[@]}"; do
    head -c "$cut" "$work/inside" >"$work/cut"
    chmod +x "$work/cut"
    "$work/cut" -ui 2>"$work/cut.log" >/dev/null </dev/null
    status=$?
    if ((status != 2)) || ! grep -q "missing or damaged" "$work/cut.log"; then
        fail "cut at $cut of $capsule_end: status $status: $(head -c 300 "$work/cut.log")"
    fi
done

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
