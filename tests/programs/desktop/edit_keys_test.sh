#!/usr/bin/env bash
# The keys of editing that a stack answers itself: Backspace deletes the selected object and Ctrl-Z brings it back.
# With a paint tool and no picture being painted, they work on the selected objects as well.
#
#     edit_keys_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/edit_keys.kiv
wait_for_window "Edit keys" || finish
wait_for_line ready
activate_window

xdotool key p
wait_for_line "selected One with pointer tool"
xdotool key BackSpace
wait_for_line "deleted One"
xdotool key ctrl+z
xdotool key r
wait_for_line "buttons 2"

xdotool key b
wait_for_line "selected Two with brush tool"
xdotool key BackSpace
wait_for_line "deleted Two"
xdotool key r
wait_for_line "buttons 1"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
