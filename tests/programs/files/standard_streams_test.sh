#!/usr/bin/env bash
# Standard input is read by lines and to its end, with CR LF read as LF, and standard output and error receive what
# is written, as it is.
#
#     standard_streams_test.sh program
set -u

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cat >"$folder/echo.kiv" <<'SCRIPT'
script "Echo"
on startUp
   local tFirst, tRest, tResult
   read from stdin for 1 line
   put it into tFirst
   read from stdin until eof
   put the result into tResult
   put it into tRest
   write "first:" & tFirst to stdout
   write "rest:" & tRest & "|" & tResult & return to stdout
   write "1,2" to stderr as int1s
   quit 3
end startUp
SCRIPT

output=$(
    printf 'one\ntwo\r\nthree' | "$1" -ui "$folder/echo.kiv" 2>"$folder/errors"
    echo "x$?"
)
status=${output##*x}
output=${output%x*}

failures=0
expected=$'first:one\nrest:two\nthree|eof\n'
if [[ $output != "$expected" ]]; then
    echo "standard output: expected $(printf %q "$expected"), got $(printf %q "$output")"
    ((++failures))
fi
if [[ $(od -An -tx1 "$folder/errors" | tr -d ' \n') != 0102 ]]; then
    echo "standard error: expected the bytes 01 02, got $(od -An -tx1 "$folder/errors")"
    ((++failures))
fi
if ((status != 3)); then
    echo "status: expected 3, got $status"
    ((++failures))
fi
((failures == 0))
