#!/usr/bin/env bash
# When the window takes the focus its first field has it; Tab moves it on in layer order and round again, and Shift-Tab
# moves it back. Inside a group that is a tab group the arrow keys move the focus.
#
#     tabbing_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/tabbing.kiv
wait_for_window Tabbing || finish
expect_events opened
activate_window
expect_events "openField A"
# Tab goes into the group of radio buttons; there the arrow keys go round its buttons, and Tab leaves it.
xdotool key Tab
expect_events "focusIn R1"
for move in "Right R2" "Right R3" "Right R1" "Left R3"; do
    xdotool key "${move% *}"
    expect_events "focusIn ${move#* }"
done
xdotool key Tab
expect_events "openField B"
xdotool key Tab
expect_events "openField A"
xdotool key shift+Tab
expect_events "openField B"
# Shift-Tab comes into the group from its end. The space bar clicks the button with the focus, which becomes the one
# hilited button of the group.
xdotool key shift+Tab
expect_events "focusIn R3"
xdotool key Down
expect_events "focusIn R1"
xdotool key space
expect_events "mouseUp R1 1"
xdotool key Right space
expect_events "focusIn R2" "mouseUp R2 2"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
