#!/usr/bin/env bash
# A closeCard handler that goes to a third card, or deletes the card being gone to, ends the change of card cleanly:
# a screen that a script locked stays locked, and the card that was deleted never becomes current. A preOpenStack
# handler that goes elsewhere has "openStack" sent to that card, and an openCard handler may delete its stack.
#
#     navigation_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/navigation.kiv
wait "$program_pid"
status=$?
# Under the sanitizers the toolkit's own leaks at exit are reported, and end the program with 1; memory errors are not.
((status == 0 || status == 1)) || fail "the program ended with status $status"
grep -q "ERROR: AddressSanitizer" "$log" && fail "memory error: $(cat "$log")"
expected="overtaken: Three true
unlocked: false
target deleted: One 2
preOpenStack: 1
closeCard: 1
preOpenCard: 3
openCard: 3
openStack: 3
hop: Three
victim: false
later: One 2
next: Three"
got=$(head -n "$(grep -c '' <<<"$expected")" "$log")
[[ $got == "$expected" ]] || fail "expected: $(tr '\n' '|' <<<"$expected") got: $(tr '\n' '|' <"$log")"
finish
