#!/usr/bin/env bash
# A native button on a screen of two pixels to the point stands where the card's objects of its rectangle stand, and
# reads back that rectangle's size in the script's coordinates; one of a size that is no whole number of pixels keeps
# it all the same.
#
#     native_button_scale_test.sh program
source "$(dirname "$0")/desktop.sh"

# The window's pixels are the screen's: two of them to each point of the card.
covers_the_graphic() {
    [[ $(pixel_of "$window" 200 120) == "#0000FF" && $(pixel_of "$window" 40 60) == "#0000FF" ]]
}

start_desktop
GDK_SCALE=2 start_stack tests/programs/desktop/stacks/native_button_scale.kiv
wait_for_line "scale 2"
wait_for_line "rect 0,0,100,50"
wait_for_line shown
wait_for_window "Scaled( \\*)?" || finish
wait_until covers_the_graphic ||
    fail "the button does not cover the graphic at its rectangle: $(pixel_of "$window" 40 60) at its top left, $(pixel_of "$window" 200 120) at its bottom right"
xdotool mousemove --window "$window" 500 300 click 1
wait_for_line "rect 0,0,101,51"
finish
