#!/usr/bin/env bash
# A closeCard handler that goes to a third card, or deletes the card being gone to, ends the change of card cleanly:
# a screen that a script locked stays locked, and the card that was deleted never becomes current.
#
#     navigation_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/navigation.kiv
wait "$program_pid"
status=$?
((status == 0)) || fail "the program ended with status $status"
expected="overtaken: Three true
unlocked: false
target deleted: One 2
later: One 2
next: Three"
[[ $(cat "$log") == "$expected" ]] || fail "expected: $(tr '\n' '|' <<<"$expected") got: $(tr '\n' '|' <"$log")"
finish
