#!/usr/bin/env bash
# The text tool of the README: standard input sorted on standard output, then the count of lines and words, status 0.
#
#     sort_words_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$1
failures=0

# Writes the input at once, or in two halves with a pause before each, as a slow pipe delivers it: the tool must wait
# for the end of its input, not take what has come so far.
plainly() {
    printf '%s' "$1"
}
slowly() {
    local half=$((${#1} / 2))
    sleep 1
    printf '%s' "${1:0:half}"
    sleep 1
    printf '%s' "${1:half}"
}

# Feeds the input to the example (through $feed, plainly unless it is set), and compares what it writes, line ends
# included, and its status.
check() {
    local input=$1 expected=$2 output
    output=$(
        "${feed-plainly}" "$input" | "$program" -ui examples/sort_words.kiv 2>&1
        echo "x$?"
    )
    if [[ $output != "${expected}x0" ]]; then
        printf 'input %q, fed %s: expected %q, got %q\n' "$input" "${feed-plainly}" "${expected}x0" "$output"
        ((++failures))
    fi
}

check $'pear tree\napple\nfig and plum\n' $'apple\nfig and plum\npear tree\n3 lines, 6 words\n'
check $'b\na' $'a\nb\n2 lines, 2 words\n'
check '' $'0 lines, 0 words\n'
feed=slowly check $'pear tree\napple\nfig and plum\n' $'apple\nfig and plum\npear tree\n3 lines, 6 words\n'
((failures == 0))
