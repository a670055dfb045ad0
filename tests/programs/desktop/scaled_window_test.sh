#!/usr/bin/env bash
# A stack with a scale factor shows its card scaled in a window of the scaled size: points in the window map back into
# the card, and a window resized from outside gives the card the size that it shows scaled.
#
#     scaled_window_test.sh program
source "$(dirname "$0")/desktop.sh"

# window_geometry: WIDTHxHEIGHT+X+Y of the inside of the window.
window_geometry() {
    xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4}
                                  /Absolute upper-left Y:/{y=$4} END{print w "x" h "+" x "+" y}'
}

has_geometry() {
    [[ $(window_geometry) == "$1" ]]
}

start_desktop
start_stack tests/programs/desktop/stacks/scaled.kiv
wait_for_window Scaled || finish
wait_for_line "ready 100,100,300,200"
# The position is scaled as well as the size.
wait_until has_geometry 400x200+200+200 || fail "the window is not 400x200+200+200 but $(window_geometry)"

xdotool mousemove --window "$window" 100 50 click 1
wait_for_line "click 50,25 50,25"

# The window manager makes the window 600 by 300: the card is 300 by 150.
xdotool windowsize "$window" 600 300
wait_for_line "resizeStack 300,150 100,100,400,250 300"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
