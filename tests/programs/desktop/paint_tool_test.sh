#!/usr/bin/env bash
# A paint tool on a card without an image makes one the size of the card, and the stroke shows in the window.
#
#     paint_tool_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/paint.kiv
wait_for_window Paint || finish
expect_events opened
wait_for_focus

xdotool mousemove --window "$window" 50 100 mousedown 1 mousemove --window "$window" 150 100 sleep 0.1 \
    mousemove --window "$window" 250 100 sleep 0.1 mouseup 1
xdotool key a
expect_events "images 1 0,0,300,200"
# The stroke runs along the row at 100 of the card, which is at 200 on the screen.
screenshot root "$work/screen.png"
dark=$(convert "$work/screen.png" -crop 160x5+170+198 -colorspace gray -threshold 50% -negate -format "%[fx:mean]" info:)
awk -v dark="$dark" 'BEGIN { exit !(dark > 0.1) }' || fail "the stroke does not show: $dark"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
