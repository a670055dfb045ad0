#!/usr/bin/env bash
# A window grown from outside, while no script changes anything, shows the card all over: where it has grown, and,
# since the card has a border, where the border was before, which the border leaves for the new edges. The card is
# drawn through the tile cache, which shows only what was marked to be drawn again.
#
#     window_grows_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/window_grows.kiv
wait_for_window Grows || finish
wait_for_line ready

pixel() {
    pixel_of "$window" "$1" "$2"
}
red=#FF0000
is_red_at() {
    [[ $(pixel "$1" "$2") == "$red" ]]
}
wait_until is_red_at 100 75 || fail "the card is $(pixel 100 75), not red"
border=$(pixel 199 75)
[[ $border != "$red" ]] || fail "the card shows no border at its right edge"

xdotool windowsize "$window" 400 300
wait_for_line "resizeStack 400 300"
shows_card_where_it_grew() {
    [[ $(pixel 300 75) == "$red" && $(pixel 100 250) == "$red" && $(pixel 300 250) == "$red" ]]
}
wait_until shows_card_where_it_grew ||
    fail "where the window grew it shows $(pixel 300 75), $(pixel 100 250) and $(pixel 300 250), not the red card"
[[ -n ${WINDOW_GROWS_PICTURE:-} ]] && screenshot "$window" "$WINDOW_GROWS_PICTURE"
[[ $(pixel 199 75) == "$red" && $(pixel 100 149) == "$red" ]] ||
    fail "the old border still shows: $(pixel 199 75) at its right edge, $(pixel 100 149) at its bottom"
[[ $(pixel 399 75) == "$border" ]] || fail "the new right edge is $(pixel 399 75), not the border's $border"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
