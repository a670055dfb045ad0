#!/usr/bin/env bash
# Going to another card, with a click whose handler goes on or with the arrow keys, sends the card messages in order.
#
#     card_change_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/cards.kiv
wait_for_window Cards || finish
wait_for_line ready
checked=$(grep -n '^ready$' "$log" | cut -d: -f1)
# Opening the stack ends with the card's own openCard, after the handler of openStack.
expect_events "openCard One"

xdotool mousemove --window "$window" 50 50 click 1
expect_events "closeCard One" "preOpenCard Two" "openCard Two"
xdotool key Right
expect_events "closeCard Two" "preOpenCard Three" "openCard Three"
# Going on from the last card comes round to the first.
xdotool key Right
expect_events "closeCard Three" "preOpenCard One" "openCard One"
xdotool key Left
expect_events "closeCard One" "preOpenCard Three" "openCard Three"
# With Ctrl, which is Command here, the arrow goes to the first card.
xdotool key ctrl+Left
expect_events "closeCard Three" "preOpenCard One" "openCard One"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
