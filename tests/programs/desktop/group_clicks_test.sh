#!/usr/bin/env bash
# Clicks in a window on a display reach buttons inside a group and inside a nested group, and radio buttons of a
# group with radio behaviour leave only one hilited.
#
#     group_clicks_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/groups.kiv
wait_for_window Groups || finish
wait_for_line ready

xdotool mousemove --window "$window" 40 32 click 1
wait_for_line "Push up false false"
xdotool mousemove --window "$window" 40 72 click 1
wait_for_line "Deep up false false"
xdotool mousemove --window "$window" 180 30 click 1
wait_for_line "One up true false"
# Far enough from the last click not to make a double click of it.
xdotool mousemove --window "$window" 180 70 click 1
wait_for_line "Two up false true"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
