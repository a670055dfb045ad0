#!/usr/bin/env bash
# export snapshot takes the whole screen, an area of it, one that the user drags out, a window, or an area of a window
# at a given size; a window that does not exist gives no picture and an error.
#
#     snapshot_test.sh program [folder for the pictures]
source "$(dirname "$0")/desktop.sh"

export SNAPSHOT_FOLDER=$work/snapshots
mkdir -p "$SNAPSHOT_FOLDER"

size_of() {
    identify -format "%wx%h" "$SNAPSHOT_FOLDER/$1" 2>/dev/null
}

color_in() {
    convert "$SNAPSHOT_FOLDER/$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null
}

start_desktop
start_stack tests/programs/desktop/stacks/snapshots.kiv
wait_for_window Snapshots || finish
expect_events opened
xdotool mousemove 300 250 click 1
expect_events "choose an area"
# Dragged from the bottom right to the top left, over the yellow mark and beyond it.
sleep 0.3
xdotool mousemove 180 170 mousedown 1 mousemove 150 140 sleep 0.1 mousemove 120 120 sleep 0.1 mouseup 1
expect_events "unknown window 191" taken

[[ $(size_of screen.png) == 1024x768 ]] || fail "the screen snapshot is $(size_of screen.png)"
# The window's inside is at 100,100; the yellow mark covers 110,110 to 160,160 of the screen.
[[ $(color_in screen.png 130 130) == FAC800 ]] || fail "the screen snapshot shows $(color_in screen.png 130 130)"
[[ $(size_of area.png) == 50x50 ]] || fail "the area snapshot is $(size_of area.png)"
[[ $(color_in area.png 25 25) == FAC800 ]] || fail "the area snapshot shows $(color_in area.png 25 25)"
[[ $(size_of chosen.png) == 60x50 ]] || fail "the chosen area is $(size_of chosen.png)"
[[ $(color_in chosen.png 10 10) == FAC800 ]] || fail "the chosen area shows $(color_in chosen.png 10 10)"
[[ $(size_of window.png) == 300x200 ]] || fail "the window snapshot is $(size_of window.png)"
[[ $(color_in window.png 30 30) == FAC800 && $(color_in window.png 200 150) == 0000C8 ]] ||
    fail "the window snapshot shows $(color_in window.png 30 30) and $(color_in window.png 200 150)"
[[ $(size_of scaled.png) == 40x20 ]] || fail "the scaled snapshot is $(size_of scaled.png)"
[[ ! -e $SNAPSHOT_FOLDER/nothing.png ]] || fail "an unknown window gave a picture"
cp "$SNAPSHOT_FOLDER"/*.png "${2:-$work}/" 2>/dev/null; finish
