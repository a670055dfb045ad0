#!/usr/bin/env bash
# vexel-assemble names the file, the line and the fault of a text form that it cannot write, and writes nothing; a
# whole one becomes a module that the program loads.
#
#     text_module_test.sh program
set -u
program=$(realpath "$1")
assemble=$(dirname "$program")/vexel-assemble
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

head='module library com.example.faults
use __builtin__ as builtin
type number from builtin'

# expect_fault TEXT MESSAGE: the text, after the three lines above, is refused with this message.
expect_fault() {
    printf '%s\n%s\n' "$head" "$1" >"$scratch/fault.vxa"
    rm -f "$scratch/fault.vxm"
    local message
    message=$(cd "$scratch" && "$assemble" fault.vxa fault.vxm 2>&1)
    local status=$?
    if ((status != 1)) || [[ $message != "$2" ]] || [[ -e $scratch/fault.vxm ]]; then
        echo "for: $1"
        echo "  expected \"$2\" and no module; got \"$message\" (status $status)"
        ((++failures))
    fi
}

expect_fault 'handler F()
   frob
end' "fault.vxa:5: unknown instruction 'frob'"
expect_fault 'handler F()
   return tMissing
end' "fault.vxa:5: unknown register 'tMissing'"
expect_fault 'handler F()
   local t as string
end' "fault.vxa:5: unknown type 'string': name it with a type line first"
expect_fault 'handler F()
   local t as number
   assign t "open' "fault.vxa:6: a string has no closing quote"
expect_fault 'handler F()
   label
end' "fault.vxa:5: a label needs a name"
expect_fault 'handler F()
   label again
   label again
end' "fault.vxa:6: label 'again' is placed twice"
expect_fault 'handler F()
   jump nowhere
end' "fault.vxa:6: label 'nowhere' is jumped to but never placed"
expect_fault 'handler F()
   return' "fault.vxa: handler F has no end"
expect_fault 'variable v' "fault.vxa:4: expected: variable NAME as TYPE"

# Without a module line nothing else is taken.
printf 'handler F()\nend\n' >"$scratch/bare.vxa"
message=$("$assemble" "$scratch/bare.vxa" "$scratch/bare.vxm" 2>&1)
[[ $message == "$scratch/bare.vxa:1: the first line must declare the module" ]] ||
    { echo "a text without a module line gave \"$message\""; ((++failures)); }
"$assemble" "$scratch/absent.vxa" "$scratch/absent.vxm" 2>/dev/null
(($? == 1)) || { echo "a missing text did not fail"; ((++failures)); }
"$assemble" 2>/dev/null
(($? == 2)) || { echo "no arguments did not give the usage"; ((++failures)); }

# A whole text: a library whose handler answers a number that a script then calls.
printf '%s\n%s\n' "$head" 'handler fortyTwo() as number
   local t as number
   assign t 42
   return t
end' >"$scratch/whole.vxa"
"$assemble" "$scratch/whole.vxa" "$scratch/whole.vxm" || { echo "the whole text was refused"; ((++failures)); }
cat >"$scratch/call.kiv" <<STACK
script "Call"
on startUp
   load extension from file "$scratch/whole.vxm"
   write the result & "/" & fortyTwo() & return to stdout
   quit 0
end startUp
STACK
answer=$("$program" -ui "$scratch/call.kiv" 2>&1 </dev/null)
[[ $answer == "/42" ]] || { echo "the assembled library answered \"$answer\""; ((++failures)); }

((failures == 0)) && echo "text_module: all cases passed"
((failures == 0))
