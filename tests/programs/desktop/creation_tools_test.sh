#!/usr/bin/env bash
# With a creation tool chosen, dragging on the card makes a control of that kind over the dragged rectangle and sends
# it its "new" message: a button, a field, a scrollbar, a graphic and an image in turn.
#
#     creation_tools_test.sh program [folder for the screenshot]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

# drag X1 Y1 X2 Y2: a drag inside the window, in card coordinates.
drag() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1 \
        mousemove --window "$window" $((($1 + $3) / 2)) $((($2 + $4) / 2)) sleep 0.1 \
        mousemove --window "$window" "$3" "$4" sleep 0.1 mouseup 1
}

# The pixel under the pointer where the drag ends belongs to the new control.
start_desktop
start_stack tests/programs/desktop/stacks/creation.kiv
wait_for_window Creation || finish
expect_events "opened button tool"

drag 20 20 120 50
expect_events "new button button 20,20,121,51"
drag 20 70 220 120
expect_events "new field field 20,70,221,121"
drag 250 20 270 200
expect_events "new scrollbar scrollbar 250,20,271,201"
drag 20 150 120 230
expect_events "new graphic graphic 20,150,121,231"
drag 150 150 230 230
expect_events "new image image 150,150,231,231" "controls 5"
screenshot "$window" "$pictures/creation_tools.png"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
