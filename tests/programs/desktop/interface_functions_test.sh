#!/usr/bin/env bash
# The interface functions answer from the real screen and pointer: the screen's size, where the mouse is in card and
# screen coordinates, what lies under it, what text a click fell on, and which stacks are open; flushEvents throws
# away clicks that wait.
#
#     interface_functions_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/queries.kiv
wait_for_window Queries || finish
# The screen's vendor is the one that the X server gives.
vendor=$(xdpyinfo | sed -n 's/^vendor string: *//p')
[[ -n $vendor ]] || fail "xdpyinfo gave no vendor string"
# The busy cursor goes round its eight pictures, 16 to 23; no cursor at all is the first of the table.
expect_events "screenRect 0,0,1024,768" "screenRects 0,0,1024,768" "screenLoc 512,384" "screenDepth 32" \
    "screenVendor $vendor" "cursor 16,17,0" "defaultMenuBar true" "editBackground true false" "polySides 32767" opened

# The card's coordinates start at the top left of the window's inside, which is at 100,100.
xdotool mousemove 150 125 mousedown 1 sleep 0.3 mouseup 1
expect_events "mouse down" "mouseLoc 50,25" "clickLoc 50,25" "mouseH 50 25" "screenMouseLoc 150,125" \
    "openStacks Queries" "mainStacks Queries" "topStack is me true" "mouseStack Queries" \
    "mouseControl control 1" "controlAtLoc control 1" "globalLoc 150,125" "within true" clicked

# Over the card alone nothing is under the mouse, the point lies outside the button, and the screen there has the
# card's colour.
xdotool mousemove 400 300 mousedown 1 sleep 0.3 mouseup 1
expect_events "mouse down" "mouseLoc 300,200" "clickLoc 300,200" "mouseH 300 200" "screenMouseLoc 400,300" \
    "openStacks Queries" "mainStacks Queries" "topStack is me true" "mouseStack Queries" \
    "mouseControl " "controlAtLoc " "globalLoc 400,300" "within false" "mouseColor 200,100,50" clicked

# A click on the word "beta" of the locked field "Words", which lies at 10,60 of the card.
xdotool mousemove 160 170 mousedown 1 sleep 0.2 mouseup 1
expect_events "mouse down" "clickText beta b" "clickChunk char 7 to 10 of field 1 | char 7 to 7 of field 1" \
    "clickLine line 1 of field 1 | field 1" "mouseText beta | line 1 of field 1"

# The keys held down, by their key codes (the shift key and the unshifted x), and the modifier among them.
xdotool keydown shift keydown x
sleep 0.3
xdotool keyup x keyup shift
expect_events "keysDown 65505,120 down"

# A click that a script waits for with the mouseClick sends no messages, and leaves where it fell.
xdotool key m
expect_events "waiting for a click"
xdotool mousemove 420 260 click 1
expect_events "mouseClick 320,160"

# The button "Flush" lies at 250,10 to 350,40 of the card. The two clicks on the card come while its handler waits.
xdotool mousemove 400 125 mousedown 1 sleep 0.3 mouseup 1
expect_events "mouse down" flushing
xdotool mousemove 400 300 mousedown 1 sleep 0.2 mouseup 1 sleep 0.2 mousedown 1 sleep 0.2 mouseup 1
expect_events "flushed "
sleep 0.5
[[ -z $(events_since_check) ]] || fail "clicks came through after flushEvents: $(events_since_check | tr '\n' '|')"

# Where a bare "field" names a background field, the chunks of a field on the card say "card field".
xdotool key h
expect_events "card fields"
xdotool mousemove 160 170 mousedown 1 sleep 0.2 mouseup 1
expect_events "mouse down" "clickText beta b" "clickChunk char 7 to 10 of card field 1 | char 7 to 7 of card field 1" \
    "clickLine line 1 of card field 1 | card field 1" "mouseText beta | line 1 of card field 1"
finish
