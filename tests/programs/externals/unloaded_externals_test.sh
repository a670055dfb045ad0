#!/usr/bin/env bash
# A path of a stack's externals that gives no external is reported on standard error as the stack opens, with why,
# while the script is told nothing and the externals that do load work.
#
#     unloaded_externals_test.sh program
set -u

program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cat >"$folder/externals.kiv" <<'SCRIPT'
script "Externals"
on startUp
   set the externals of me to "externals/tolvAESS.so" & return & "externals/tolvAES.so" & return & \
         "externals/vxplain.so" & return & "externals/vxfailing.so"
end startUp

on openStack
   write "loaded:" && the externalPackages of me && "result:" && the result & return to stdout
   quit 0
end openStack
SCRIPT

output=$(timeout 30 "$program" -ui "$folder/externals.kiv" 2>"$folder/errors" </dev/null)
status=$?
expected="$program: the external \"externals/tolvAESS.so\" of stack \"Externals\" did not load: not found, or not a library
$program: the external \"externals/vxplain.so\" of stack \"Externals\" did not load: not an external
$program: the external \"externals/vxfailing.so\" of stack \"Externals\" did not load: its start-up failed"
failures=0
if ((status != 0)) || [[ $output != "loaded: tolvAES result: " ]]; then
    echo "expected status 0 and \"loaded: tolvAES result: \", got $status and \"$output\""
    ((++failures))
fi
if [[ $(<"$folder/errors") != "$expected" ]]; then
    printf 'expected on standard error:\n%s\ngot:\n%s\n' "$expected" "$(<"$folder/errors")"
    ((++failures))
fi
((failures == 0))
