#!/usr/bin/env bash
# The word-counting tool of the README: counts from standard input or from files, the -top option, and the errors a
# user makes, each with its message on standard error and its status.
#
#     word_frequency_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check INPUT STATUS STDOUT STDERR ARGUMENT...: runs the example with the arguments and INPUT on standard input. How
# standard input is read when it comes slowly is the sort tool's test.
check() {
    local input=$1 status=$2 expected=$3 errors=$4
    shift 4
    local output
    output=$(
        printf '%s' "$input" | "$program" -ui examples/word_frequency.kiv "$@" 2>"$work/errors"
        echo "x$?"
    )
    local got_errors
    got_errors=$(<"$work/errors")
    if [[ $output != "${expected}x$status" || $got_errors != "$errors" ]]; then
        printf 'arguments %q: expected %q and %q, got %q and %q\n' "$*" "${expected}x$status" "$errors" "$output" \
            "$got_errors"
        ((++failures))
    fi
}

printf 'one two two\nTwo, "three" three three.\n' >"$work/a.txt"
printf 'one\n' >"$work/b.txt"

check $'The cat and the hat.\n' 0 $'2\tthe\n1\tand\n1\tcat\n1\that\n' ''
check '' 0 '' ''
check 'ignored' 0 $'3\tthree\n3\ttwo\n' '' -top 2 "$work/a.txt"
check '' 0 $'6\tthree\n6\ttwo\n3\tone\n' '' "$work/a.txt" "$work/a.txt" "$work/b.txt"
check '' 1 '' "word_frequency: $work/none.txt: can't open that file" "$work/none.txt"
check '' 2 '' 'word_frequency: -top wants a whole number above 0, not "0"' -top 0
check '' 2 '' 'word_frequency: -top wants a whole number above 0, not ""' -top
check '' 2 '' $'word_frequency: unknown option "-q"\nusage: word_frequency.kiv [-top N] [file ...]' -q
((failures == 0))
