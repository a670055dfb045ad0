#!/usr/bin/env bash
# The reference's check fails when an entry names no word of the engine's tables, when a word has no entry, when an
# entry has no example or quotes an error that the engine has not, and when the written reference is not what the
# entries make; and it passes on the tree as it is.
#
#     reference_check.sh vexel_reference
set -u

program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Runs the check on a copy of the entries changed by the given commands, and expects the status and a line of output.
expect() {
    local name=$1 status=$2 pattern=$3 change=$4
    rm -rf "$scratch/entries" && cp -r docs/reference "$scratch/entries" && cp docs/reference.md "$scratch/reference.md"
    (cd "$scratch" && eval "$change")
    local output actual
    output=$("$program" --check --complete "$scratch/entries" "$scratch/reference.md" 2>&1)
    actual=$?
    if ((actual != status)) || ! grep -q -- "$pattern" <<<"$output"; then
        echo "$name: expected status $status and \"$pattern\", got $actual:"
        echo "$output" | head -20
        ((++failures))
    fi
}

expect "the tree as it is" 0 "" ":"
expect "an entry for no word" 1 "command frobnicate is no word" \
    'printf "## command frobnicate\n    put 1\n" >>entries/commands-language.md'
expect "a word without an entry" 1 "function abs" \
    'sed -i "/^## function abs$/,/^## function acos$/{/^## function acos$/!d}" entries/functions-math.md'
expect "an entry without an example" 1 "function abs has no example" \
    'sed -i "/^    put abs(-3.5)$/d; /^    --> 3.5$/d" entries/functions-math.md'
expect "an entry twice" 1 "has an entry already" \
    'printf "## function abs\n    put abs(1)\n" >>entries/functions-math.md'
expect "a heading of no kind" 1 "a heading is" 'printf "## gadget abs\n" >>entries/functions-math.md'
expect "an error that the engine has not" 1 "quotes \"abs: no such error\"" \
    'sed -i "s/\"abs: error in source expression\"/\"abs: no such error\"/" entries/functions-math.md'
expect "a reference that is not what the entries make" 1 "is not what the entries" \
    'sed -i "s/The magnitude of a number/The size of a number/" entries/functions-math.md'

((failures == 0)) && echo "the reference check passed its cases"
((failures == 0))
