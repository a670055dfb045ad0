#!/usr/bin/env bash
# What a window shows after a group moves and a scrolling group scrolls, drawn afresh and through the tile cache: the
# group at its new place and the card where it was; within the scrolling group the part of its content scrolled into
# it, and beyond it none; the card's border once it is shown, and once
# it is widened.
#
#     redraw_test.sh program
source "$(dirname "$0")/desktop.sh"

# The colour of a pixel of the window, as ImageMagick names it.
pixel() {
    pixel_of "$window" "$1" "$2"
}

expect_pixel() {
    local got
    wait_until prints "$3" pixel "$1" "$2"
    got=$(pixel "$1" "$2")
    [[ $got == "$3" ]] || fail "$mode: pixel $1,$2 is $got, not $3"
}

start_desktop
for mode in direct accelerated; do
    start_stack tests/programs/desktop/stacks/redraw.kiv "$mode"
    wait_for_window Redraw || finish
    wait_for_line ready
    expect_pixel 30 30 "#0000FF"
    expect_pixel 150 100 "#FFC864"
    expect_pixel 190 90 "#008000"
    xdotool mousemove --window "$window" 200 130 click 1
    wait_for_line moved
    expect_pixel 30 30 "#FFC864"
    expect_pixel 100 120 "#0000FF"
    expect_pixel 190 90 "#800080"
    expect_pixel 190 60 "#FFC864"
    expect_pixel 2 120 "#FFC864"
    # Each click lands far from the one before, so that none makes a double click.
    xdotool mousemove --window "$window" 20 140 click 1
    wait_for_line bordered
    expect_pixel 2 120 "#FF0000"
    expect_pixel 6 120 "#FFC864"
    xdotool mousemove --window "$window" 200 150 click 1
    wait_for_line widened
    expect_pixel 6 120 "#FF0000"
    grep -q "^error" "$log" && fail "$mode: the stack failed: $(cat "$log")"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
done
finish
