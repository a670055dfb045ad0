#!/usr/bin/env bash
# A player's volume popup in a real window: the press outside it that closes it goes no further, so the card hears
# neither "mouseDown" nor "mouseUp" for that click; the next clicks reach the card and the player again.
#
#     player_popup_test.sh program
source "$(dirname "$0")/desktop.sh"

cat >"$work/player.kiv" <<'STACK'
script "Player Popup"
on preOpenStack
   set the title of me to "Player Popup"
   set the rect of me to 100,100,400,340
end preOpenStack
on openStack
   create player "Movie"
   set the rect of player "Movie" to 40,100,240,200
   set the showController of player "Movie" to true
   write "ready" & return to stderr
end openStack
on mouseDown
   write "mouseDown" && word 1 of the name of the target && the mouseLoc & return to stderr
end mouseDown
on mouseRelease
   write "mouseRelease" && word 1 of the name of the target && the mouseLoc & return to stderr
end mouseRelease
on mouseUp
   write "mouseUp" && word 1 of the name of the target && the mouseLoc & return to stderr
end mouseUp
STACK

popup_window() {
    search_windows --pid "$program_pid" | grep -vx "$window" | head -n 1
}
has_popup() {
    [[ -n $(popup_window) ]]
}
has_no_popup() {
    [[ -z $(popup_window) ]]
}
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

start_desktop
start_stack "$work/player.kiv"
wait_for_window "Player Popup" || finish
expect_events ready
settled_screenshot "$window" "$work/shown.png" || fail "the player's window never settled"

# The volume button is the first square of the controller bar, along the bottom of the player. The popup takes the
# mouse as it opens, so the release of that press is the popup's and the player hears only "mouseDown".
click 52 188
wait_until has_popup || fail "the volume button opened no popup"
expect_events "mouseDown player 52,188"
click 250 40
wait_until has_no_popup || fail "a click outside did not close the volume popup"
click 260 50
wait_for_line "mouseUp card 260,50"
grep -q "250,40" "$log" && fail "the click that closed the popup reached the card: $(grep 250,40 "$log" | tr '\n' '|')"
click 150 150
wait_for_line "mouseUp player 150,150"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
