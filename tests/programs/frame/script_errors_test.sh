#!/usr/bin/env bash
# A script-only stack run without a user interface whose script fails says where on standard error: the standard line
# with the line of the file and the column of what failed, then the file, the handler and what went wrong, with the
# value that was wrong, and then each handler that called it. The run ends with status 1 once nothing is left that
# could bring a message; with a message still due, it goes on.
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

# Both lines count the file's lines, from its first; the column is that of the operand that was wrong.
expect 1 "$program: Script execution error at line 6, column 12
$program: $folder/failing.kiv, line 6, in handler \"helper\": Operators +: error in right operand: \"one\" is not a number
$program:   called from handler \"startUp\", $folder/failing.kiv, line 3" 'on startUp
   helper
end startUp
on helper
   put 1 + "one" into tSum
end helper'

# A caller's line is that of its call, not of the "if", "repeat" or "switch" around it.
expect 1 "$program: Script execution error at line 16, column 10
$program: $folder/failing.kiv, line 16, in handler \"inner\": Operators /: divide by zero
$program:   called from handler \"middle\", $folder/failing.kiv, line 12
$program:   called from handler \"startUp\", $folder/failing.kiv, line 5" 'on startUp
   if true then
      repeat 2 times
         middle 1
      end repeat
   end if
end startUp
on middle pCount
   switch pCount
   case 1
      if pCount is 1 then inner
   end switch
end middle
on inner
   get 1 / 0
end inner'

# A function's operand, and a chunk's, that is no number is named the same way, cut short when it is long.
expect 1 "$program: Script execution error at line 3, column 12
$program: $folder/failing.kiv, line 3, in handler \"startUp\": abs: error in source expression: \"x\" is not a number" 'on startUp
   put abs("x") into tValue
end startUp'
expect 1 "$program: Script execution error at line 3, column 13
$program: $folder/failing.kiv, line 3, in handler \"startUp\": Chunk: error in range start expression: \"$(printf 'a%.0s' {1..40})...\" is not a number" "on startUp
   put item \"$(printf 'a%.0s' {1..50})\" of \"x,y\" into tValue
end startUp"

# The column is that of what failed: the operand whose value was wrong, the operator that could not work, the
# reference to an object that is not there. Each row is the column, the message and the statement, which stands
# after three spaces on line 3.
while IFS='|' read -r column message statement; do
    expect 1 "$program: Script execution error at line 3, column $column
$program: $folder/failing.kiv, line 3, in handler \"startUp\": $message" "on startUp
   $statement
end startUp"
done <<'ROWS'
12|Operators +: error in right operand: "one" is not a number|put 1 + "one" into tSum
8|Operators *: error in left operand: "two" is not a number|put "two" * 3 into tSum
17|Operators +: error in right operand: "x" is not a number|put 2 * (3 + "x") into tSum
13|Operators -: error in right operand: "w" is not a number|put 1 + -"w" into tSum
17|Operators /: divide by zero|put "a" & (1 / 0) into tSum
19|abs: error in source expression: "q" is not a number|get the abs of "q"
13|Chunk: error in range start expression: "k" is not a number|put char "k" of "abc" into tSum
20|Chunk: no such object: "Nope"|put the name of button "Nope" into tSum
8|Chunk: can't find card: id 99999|put card id 99999 into tSum
34|sqrt: error in source expression: an array is not a number|put 1 into tList[1]; get sqrt(tList)
ROWS

# A thrown text keeps its place too.
expect 1 "$program: Script execution error at line 4, column 4
$program: $folder/failing.kiv, line 4: gave up" 'on startUp
   put 1 into tCount
   throw "gave up"
end startUp'

expect 1 "$program: Script parsing error at line 3, column 14
$program: $folder/failing.kiv, line 3: Chunk: missing chunk" 'on startUp
   put 1 into
end startUp'

# A message that is still due keeps the run going after the error; the run then ends as the script says.
expect 0 "$program: Script execution error at line 4, column 12
$program: $folder/failing.kiv, line 4, in handler \"startUp\": Operators +: error in right operand: \"one\" is not a number" 'on startUp
   send "finish" to me in 1 tick
   put 1 + "one" into tSum
end startUp
on finish
   quit 0
end finish'

# The first line of a text that "do" runs is the line of the "do" statement, and its column that in the text.
expect 1 "$program: Script execution error at line 4, column 1
$program: $folder/failing.kiv, line 4, in handler \"startUp\": Handler: can't find handler: nosuchCommand" 'on startUp
   put 1 into tCount
   do "nosuchCommand 3"
end startUp'

# An error in the script of a control, which has no file of its own.
expect 1 "$program: Script execution error at line 2, column 7
$program: line 2 of the script of button \"Faulty\", in handler \"mouseUp\": Operators /: divide by zero" 'on startUp
   create button "Faulty"
   set the script of button "Faulty" to "on mouseUp" & return & "get 1 / 0" & return & "end mouseUp"
   send "mouseUp" to button "Faulty" in 1 tick
end startUp'

# A file without the header of a script-only stack runs as a script, and its errors name that file.
printf 'on startUp\n   helper\nend startUp\non helper\n   put 1 + "one" into tSum\nend helper\n' >"$folder/plain.txt"
errors=$(timeout 30 "$program" -ui "$folder/plain.txt" 2>&1 >/dev/null </dev/null)
expected="$program: Script execution error at line 5, column 12
$program: $folder/plain.txt, line 5, in handler \"helper\": Operators +: error in right operand: \"one\" is not a number
$program:   called from handler \"startUp\", $folder/plain.txt, line 2"
[[ $errors == "$expected" ]] || {
    printf 'a plain script file: expected "%s", got "%s"\n' "$expected" "$errors"
    ((++failures))
}

((failures == 0))
