#!/usr/bin/env bash
# What a script writes reaches its files whole though it quits without closing them: a file opened for writing and
# one opened for appending, each written past any buffer, a URL put into, and standard output left without a line end.
#
#     unclosed_files_test.sh program
set -u

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

printf 'first\n' >"$folder/appended.txt"
cat >"$folder/unclosed.kiv" <<SCRIPT
script "Unclosed"
on startUp
   open file "$folder/written.txt" for write
   open file "$folder/appended.txt" for append
   repeat with i = 1 to 100000
      write "line " & i & return to file "$folder/written.txt"
   end repeat
   write "second" & return to file "$folder/appended.txt"
   put "put whole" into url "file:$folder/put.txt"
   write "no line end" to stdout
   leave
end startUp

on leave
   quit 0
end leave
SCRIPT

output=$("$1" -ui "$folder/unclosed.kiv")
status=$?
((status == 0)) || { echo "status: expected 0, got $status"; ((++failures)); }
[[ $output == "no line end" ]] || { echo "standard output: expected \"no line end\", got \"$output\""; ((++failures)); }

expected=$(seq -f 'line %g' 1 100000)
[[ $(<"$folder/written.txt") == "$expected" ]] ||
    { echo "written.txt: expected 100000 lines, got $(wc -l <"$folder/written.txt")"; ((++failures)); }
[[ $(wc -c <"$folder/written.txt") == $(($(wc -c <<<"$expected"))) ]] ||
    { echo "written.txt: expected $(wc -c <<<"$expected") bytes, got $(wc -c <"$folder/written.txt")"; ((++failures)); }
[[ $(<"$folder/appended.txt") == $'first\nsecond' ]] ||
    { echo "appended.txt: expected first and second, got $(<"$folder/appended.txt")"; ((++failures)); }
[[ $(<"$folder/put.txt") == "put whole" ]] || { echo "put.txt: expected \"put whole\", got $(<"$folder/put.txt")"; ((++failures)); }

((failures == 0))
