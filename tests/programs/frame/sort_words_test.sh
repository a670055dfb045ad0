#!/usr/bin/env bash
# The text tool of the README: standard input sorted on standard output, then the count of lines and words, status 0.
#
#     sort_words_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$1
failures=0

# Feeds the input to the example, and compares what it writes, line ends included, and its status.
check() {
    local input=$1 expected=$2 output
    output=$(
        printf '%s' "$input" | "$program" -ui examples/sort_words.kiv 2>&1
        echo "x$?"
    )
    if [[ $output != "${expected}x0" ]]; then
        printf 'input %q: expected %q, got %q\n' "$input" "${expected}x0" "$output"
        ((++failures))
    fi
}

check $'pear tree\napple\nfig and plum\n' $'apple\nfig and plum\npear tree\n3 lines, 6 words\n'
check $'b\na' $'a\nb\n2 lines, 2 words\n'
check '' $'0 lines, 0 words\n'
((failures == 0))
