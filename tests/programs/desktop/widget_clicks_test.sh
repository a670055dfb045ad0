#!/usr/bin/env bash
# The example widget, made from its text form by vexel-assemble, in a real window: it paints its face, counts the
# clicks that xdotool sends it and not those beside it, and its timer runs.
#
#     widget_clicks_test.sh program
source "$(dirname "$0")/desktop.sh"

export TALLY_MODULE=$(dirname "$program")/tally.vxm
start_desktop
start_stack tests/programs/desktop/stacks/tally.kiv
wait_for_window Tally || finish
wait_for_line ready

xdotool mousemove --window "$window" 60 60 click 1
wait_for_line "clicks 1"
# Far enough from the last click, and late enough, not to make a double click of it.
sleep 0.4
xdotool mousemove --window "$window" 140 40 click 1
wait_for_line "clicks 2"
# Beside the widget nothing is counted.
xdotool mousemove --window "$window" 200 130 click 1
sleep 0.5
logged "clicks 3" && fail "a click beside the widget was counted"
wait_for_line ticking

# The face is the widget's blue, and the card around it is not.
screenshot "$window" "$work/shot.png"
face=$(convert "$work/shot.png" -format '%[pixel:p{30,80}]' info:)
card=$(convert "$work/shot.png" -format '%[pixel:p{200,140}]' info:)
[[ $face == "srgb(38,89,204)" ]] || fail "the face is $face"
[[ $card != "$face" ]] || fail "the card is the colour of the face"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
