#!/usr/bin/env bash
# A dialog lies on the screen, also when it is centred on a window at an edge of the screen and laid out wider than
# it, and no window manager is there to move it back: the error dialog of a window at the left edge, and an answer
# dialog of one in the bottom right corner.
#
#     dialog_placement_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop --no-window-manager
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

# check_placement RECT TITLE [ANSWER]: the dialog of that title, opened from a window at RECT, is wholly on the screen.
check_placement() {
    PLACEMENT_RECT=$1 PLACEMENT_ANSWER=${3-} start_stack tests/programs/desktop/stacks/dialog_placement.kiv
    wait_for_window "$2" || return
    local x y width height
    read -r x y width height < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} /Width:/{w=$2} /Height:/{h=$2}
             END{print x, y, w, h}')
    ((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
        fail "\"$2\" from a window at $1 lies at $x,$y, $width by $height, off the $screen_width by $screen_height screen"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
}

check_placement 0,40,160,140 "Script Error"
check_placement "$((screen_width - 160)),$((screen_height - 100)),$screen_width,$screen_height" Placed answer
finish
