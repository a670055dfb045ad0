#!/usr/bin/env bash
# A scrollbar and a polygon under the mouse in a real window: the arrows step by a line, the track by a page, the
# thumb follows a drag, Home and End jump; a vertex of a polygon in edit mode follows a drag, and its first vertex
# takes the closing point along; a line resized past its opposite edge with the pointer tool turns over.
#
#     bars_and_shapes_test.sh program
source "$(dirname "$0")/desktop.sh"

# drag X1 Y1 X2 Y2: a drag inside the window, in card coordinates.
drag() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1 \
        mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2)) sleep 0.1 \
        mousemove --window "$window" "$3" "$4" sleep 0.1 mouseup 1
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

start_desktop
start_stack tests/programs/desktop/stacks/bars_and_shapes.kiv
wait_for_window "Bars and shapes" || finish
# Our theme's bars are 16 pixels thick.
expect_events "ready 16 0"
sleep 0.3

# The second arrow, then the first; then the track after the thumb, which steps a page less a line.
click 312 28
expect_events "lineInc 10" "released 10"
click 28 28
expect_events "lineDec 0" "released 0"
click 250 28
expect_events "pageInc 90" "released 90"

# The thumb stands for a tenth of the range: 121 pixels of the 242 it travels are half of the 900 it can move.
thumb_x=73
drag "$thumb_x" 28 $((thumb_x + 121)) 28
drag_released() {
    (($(log_since "pageInc 90" | grep -c '^released') >= 2))
}
wait_until drag_released
released=$(log_since "pageInc 90" | grep '^released' | tail -n 1 | cut -d' ' -f2)
[[ -n $released ]] && ((released >= 530 && released <= 550)) || fail "the drag left the thumb at ${released:-nothing}"
checked=$(grep -c '' "$log")

# The bar has the focus now: End goes as far as the thumb can, Home back to the start.
xdotool key End
expect_events "end 900" "released 900"
xdotool key Home
expect_events "beginning 0" "released 0"

# A vertex of the polygon, then its first vertex, which is also its last.
drag 200 100 250 150
expect_events "points 100,100 250,150 150,180 100,100"
drag 100 100 80 60
expect_events "points 80,60 250,150 150,180 80,60"

# With the pointer tool, the right edge of the line dragged past its left edge turns the line over.
xdotool key p
expect_events pointer
click 285 160
sleep 0.2
xdotool mousemove --window "$window" 321 160 mousedown 1 mousemove --window "$window" 290 160 sleep 0.1 \
    mousemove --window "$window" 230 160 sleep 0.1 mousemove --window "$window" 205 160 sleep 0.1 \
    mousemove --window "$window" 200 160 sleep 0.1 mouseup 1
wait_until eval '[[ -n $(log_since pointer | grep "^resized Slant") ]]'
resized=$(log_since pointer | grep '^resized Slant' | tail -n 1)
read -r _ _ first second <<<"$resized"
((${first%,*} > ${second%,*})) || fail "the line was not turned over: $resized"
((${first#*,} < ${second#*,})) || fail "the line was turned upside down: $resized"
[[ -n ${BARS_AND_SHAPES_LOG:-} ]] && echo "$resized"

[[ -n ${BARS_AND_SHAPES_PICTURE:-} ]] && screenshot "$window" "$BARS_AND_SHAPES_PICTURE"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
