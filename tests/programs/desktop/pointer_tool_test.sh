#!/usr/bin/env bash
# With the pointer tool, dragging over the bare card selects what the marquee covers, Shift adds to the selection,
# dragging a control moves it and dragging one of its handles resizes it; a widget too.
#
#     pointer_tool_test.sh program
source "$(dirname "$0")/desktop.sh"

# drag X1 Y1 X2 Y2 [KEY]: a drag inside the window, in card coordinates, with a key held down.
drag() {
    local key=${5-}
    [[ -z $key ]] || xdotool keydown "$key"
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1 \
        mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2)) sleep 0.1 \
        mousemove --window "$window" "$3" "$4" sleep 0.1 mouseup 1
    [[ -z $key ]] || xdotool keyup "$key"
}

export TALLY_MODULE=$(dirname "$program")/tally.vxm
start_desktop
start_stack tests/programs/desktop/stacks/pointer.kiv
wait_for_window Pointer || finish
expect_events opened

# From below the left button up across it.
drag 10 100 100 10
expect_events objectSelectionStarted "objectSelectionEnded A"
drag 180 100 270 10 shift
expect_events objectSelectionStarted "objectSelectionEnded A B"
drag 230 35 230 135
expect_events "moveControl B 200,120,260,150"
# The handle at the bottom right corner follows the pointer to the nearest point of the 4-pixel grid.
drag 260 150 300 190
expect_events "resizeControl B 200,120,300,192"
# Moves follow the 4-pixel grid too.
drag 70 145 90 155
expect_events "moveControl W 40,132,140,182"
drag 140 180 160 190
expect_events "resizeControl W 40,132,160,192"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
