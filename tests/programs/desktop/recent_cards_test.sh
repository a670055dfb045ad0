#!/usr/bin/env bash
# The cards that a user can go back to are the cards of the user's own stacks: the built-in stacks that the program
# opens as it starts, and its dialogs, leave nothing in the history, so going back never shows them.
#
#     recent_cards_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/recent_cards.kiv
wait_for_window "Recent Cards" || finish
wait_for_line "history: One,Three,Two,One"
wait_for_line "back: Recent Cards/Three,Recent Cards/Two,Recent Cards/One,Recent Cards/One,Recent Cards/Three,Recent Cards/Two"
wait_for_line "start: Recent Cards/One"
[[ -z $(search_windows --name "Dialog|Message Box|Import Status") ]] || fail "going back showed a built-in stack"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
