#!/usr/bin/env bash
# A script-only stack run without a user interface whose script fails says where on standard error, in its one line,
# and the run ends with status 1 once nothing is left that could bring a message; with a message still due, it goes
# on.
#
#     script_errors_test.sh program
set -u

program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

# expect STATUS TEXT SCRIPT: runs the script as a stack and compares its status and standard error.
expect() {
    local expected_status=$1 expected_text=$2 errors status
    printf 'script "Failing"\n%s\n' "$3" >"$folder/failing.kiv"
    errors=$(timeout 30 "$program" -ui "$folder/failing.kiv" 2>&1 >/dev/null </dev/null)
    status=$?
    if ((status != expected_status)) || [[ $errors != "$expected_text" ]]; then
        printf 'for the script:\n%s\nexpected status %s and "%s", got %s and "%s"\n' "$3" "$expected_status" \
            "$expected_text" "$status" "$errors"
        ((++failures))
    fi
}

# Lines are counted from the line after the header; a statement's column is 1 at the start of its line.
expect 1 "$program: Script execution error at line 5, column 1" 'on startUp
   helper
end startUp
on helper
   put 1 + "one" into tSum
end helper'

# A thrown text keeps its place too.
expect 1 "$program: Script execution error at line 3, column 1" 'on startUp
   put 1 into tCount
   throw "gave up"
end startUp'

expect 1 "$program: Script parsing error at line 2, column 14" 'on startUp
   put 1 into
end startUp'

# A message that is still due keeps the run going after the error; the run then ends as the script says.
expect 0 "$program: Script execution error at line 3, column 1" 'on startUp
   send "finish" to me in 1 tick
   put 1 + "one" into tSum
end startUp
on finish
   quit 0
end finish'

((failures == 0))
