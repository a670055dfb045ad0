#!/usr/bin/env bash
# Input that a script plays reaches the window's controls as the user's would: typed text, code point by code point,
# lands in the focused field, and a click with a modifier reaches a button; the abort key stops typing. Holding the
# button down on the card sends mouseStillDown up to the stack's script.
#
#     script_input_test.sh program [folder for the screenshot]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

start_desktop
start_stack tests/programs/desktop/stacks/playback.kiv
wait_for_window Playback || finish
expect_events opened

# The window's inside is at 100,100: the button "Play" is at 150,70 to 250,100 of the card.
xdotool mousemove 300 185 click 1
# The pointer goes back over "Play" after the click, so "Go" sees it leave.
expect_events "typed true 6" "Go clicked down" "Go left" "shiftKey after up"
screenshot "$window" "$pictures/script_input.png"

xdotool mousemove 400 250 mousedown 1 sleep 1 mouseup 1
expect_events "stillDown true"

# The abort key in the middle of a slow type is reported as "type: script aborted" once the typing is done: the rest
# of the text is still typed.
xdotool mousemove 430 185 click 1
expect_events "typing slowly"
sleep 0.7
xdotool key ctrl+period
expect_events "type aborted 604 20"
# The abort key during a slow drag ends it with "drag: script aborted", although each step's mouse move is a message
# of its own.
xdotool mousemove 170 225 click 1
expect_events "dragging slowly"
sleep 0.7
xdotool key ctrl+period
expect_events "drag aborted 171 true"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
