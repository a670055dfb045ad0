#!/usr/bin/env bash
# A stack whose preOpenStack handler goes to another card still shows its window, with that card.
#
#     go_elsewhere_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/go_elsewhere.kiv
wait_for_window Opener || finish
expect_events "went true 2"
wait_for_window Elsewhere || fail "the stack that went to its second card shows no window"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
