#!/usr/bin/env bash
# A find asked for in a dialog: when the dialog closes and the field that had the focus takes it back, the found text
# stays framed, as it does after a find that needs no dialog.
#
#     found_box_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/found_box.kiv
wait_for_window Found || finish
stack_window=$window
wait_for_line ready
xdotool mousemove --window "$stack_window" 150 20 click 1
wait_for_window Find || finish
activate_window
xdotool type --delay 30 "Grace"
xdotool key Return
wait_for_line "found Grace on card 2 focus Name"
[[ -n ${FOUND_BOX_PICTURE:-} ]] && screenshot root "$FOUND_BOX_PICTURE"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
