#!/usr/bin/env bash
# A moved object is drawn at each step of its path, not only where it ends.
#
#     move_test.sh program [folder for the screenshots]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

color_at() {
    screenshot root -crop "1x1+$1+$2" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

start_desktop
start_stack tests/programs/desktop/stacks/mover.kiv
wait_for_window Mover || finish
expect_events opened

# The card starts at 100,100 on the screen: the block's centre is at 140,250 and its path ends at 460,250. The
# window shows a moment after the stack opened.
wait_until prints FF0000 color_at 140 250 || fail "the block is not at its start"
[[ $(color_at 300 250) == FFFFFF ]] || fail "the middle of the path is not empty before the move"
screenshot root "$pictures/move_before.png"

# The block is in the middle of its path when some of it shows on its row between where it starts and where it ends.
# The path takes 2 seconds; a loaded machine may draw few of its steps, so any step between the two counts.
shows_in_middle() {
    screenshot root "$work/screen.png" 2>/dev/null
    convert "$work/screen.png" -crop 279x1+161+250 txt:- 2>/dev/null | grep -q '#FF0000'
}

seen_in_middle=false
middle_seen_or_moved() {
    if shows_in_middle; then
        seen_in_middle=true
        cp "$work/screen.png" "$pictures/move_during.png"
    fi
    $seen_in_middle || logged "moved 360,150"
}

xdotool mousemove 300 350 click 1
wait_until middle_seen_or_moved
$seen_in_middle || fail "the block never showed in the middle of its path"
expect_events "moved 360,150"
# The last step may show a moment after the message.
wait_until prints FF0000 color_at 460 250 || fail "the block is not at the end of its path"
wait_until prints FFFFFF color_at 140 250 || fail "the block left a trace at its start"
screenshot root "$pictures/move_after.png"
finish
