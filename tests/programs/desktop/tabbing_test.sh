#!/usr/bin/env bash
# When the window takes the focus its first field has it; Tab moves it on in layer order and round again, and Shift-Tab
# moves it back.
#
#     tabbing_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/tabbing.kiv
wait_for_window Tabbing || finish
expect_events opened
xdotool windowactivate --sync "$window"
expect_events "openField A"
xdotool key Tab
expect_events "openField B"
xdotool key Tab
expect_events "openField A"
xdotool key shift+Tab
expect_events "openField B"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
