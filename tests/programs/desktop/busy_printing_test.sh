#!/usr/bin/env bash
# While a job prints, the pointer over the stack shows the busy cursor, and the one that it showed before afterwards.
#
#     busy_printing_test.sh program
source "$(dirname "$0")/desktop.sh"

cursor() {
    python3 tests/programs/desktop/cursor_image.py
}

export BUSY_PDF=$work/busy.pdf
start_desktop
start_stack tests/programs/desktop/stacks/busy_printing.kiv
wait_for_window "Busy Printing" || finish
wait_for_line ready
# The browse tool's arrow is the desktop's too, so the cursor is the same before and after the pointer comes in.
xdotool mousemove --window "$window" 150 150
before=$(cursor)
xdotool click 1
# The cursors that show until the job ends, which takes some seconds.
busy=
until logged "printed:" || [[ -n $busy ]]; do
    shown=$(cursor)
    [[ $shown == "$before" ]] || busy=$shown
done
[[ -n $busy ]] || fail "the cursor stayed $before while the job printed"
wait_for_line "printed:"
wait_until prints "$before" cursor || fail "after the job the cursor is $(cursor), not $before"
finish
