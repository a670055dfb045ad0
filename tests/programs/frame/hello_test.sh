#!/usr/bin/env bash
# The example of the README, run as a user runs it: its line on standard output, nothing else, and status 0.
#
#     hello_test.sh program
set -u
cd "$(dirname "$0")/../../.."

errors_file=$(mktemp)
trap 'rm -f "$errors_file"' EXIT

# The x keeps the line end, which the substitution would drop.
output=$(
    "$1" -ui examples/hello.kiv 2>"$errors_file"
    echo "x$?"
)
status=${output##*x}
output=${output%x*}
errors=$(<"$errors_file")

failures=0
if [[ $output != $'Hello, world\n' ]]; then
    echo "standard output: expected \"Hello, world\" and a line feed, got \"$output\""
    ((++failures))
fi
if [[ -n $errors ]]; then
    echo "standard error: expected nothing, got \"$errors\""
    ((++failures))
fi
if ((status != 0)); then
    echo "status: expected 0, got $status"
    ((++failures))
fi
((failures == 0))
