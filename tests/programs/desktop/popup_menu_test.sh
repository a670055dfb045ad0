#!/usr/bin/env bash
# "popup button" opens a button's menu at the pointer; the release of the click that opened it leaves it open; an
# item is chosen by the mouse or by the keys, with one "menuPick"; Escape and a click outside choose nothing. A stack
# that "popup stack" shows takes the clicks in it, the first time and the next.
#
#     popup_menu_test.sh program
source "$(dirname "$0")/desktop.sh"

menu_window() {
    search_windows --pid "$program_pid" | grep -vx "$window" | head -n 1
}
has_menu() {
    [[ -n $(menu_window) ]]
}
has_no_menu() {
    [[ -z $(menu_window) ]]
}
picks() {
    grep -c '^pick' "$log"
}
# Opens the menu with a right click at a point of the window.
open_menu() {
    xdotool mousemove --window "$window" "$1" "$2" click 3
    wait_until has_menu || fail "the menu did not open at $1,$2"
    sleep 0.2
}

start_desktop
start_stack tests/programs/desktop/stacks/popup.kiv
wait_for_window Popup || finish
wait_for_line ready

# The window's content starts at 100,100 on the screen, so the menu's corner is at the pointer's 220,180.
open_menu 120 80
wait_for_line "popup returned"
geometry=$(xwininfo -id "$(menu_window)" | sed -n 's/^ *-geometry //p')
[[ $geometry == *+220+180 ]] || fail "the menu is at $geometry, not at the pointer"
[[ -n ${POPUP_PICTURE:-} ]] && screenshot root -crop 300x200+150+130 "$POPUP_PICTURE"
sleep 0.3
has_menu || fail "the release of the opening click closed the menu"
# The second item.
xdotool mousemove --window "$window" 140 110 sleep 0.3 click 1
wait_for_line "pick Copy"
wait_until has_no_menu || fail "the menu stayed open after a choice"

# The keys: the first item, under the pointer, is hilited; down to the third, and Return.
open_menu 200 150
xdotool key Down Down Return
wait_for_line "pick Paste"
wait_until has_no_menu || fail "the menu stayed open after Return"

# Escape, and a click outside the menu, close it without a choice.
open_menu 200 150
xdotool key Escape
wait_until has_no_menu || fail "Escape did not close the menu"
open_menu 60 60
xdotool mousemove --window "$window" 350 250 click 1
wait_until has_no_menu || fail "a click outside did not close the menu"

# A button whose menu mode is popup shows its menu at the pointer as it is pressed, and a release on an item chooses.
xdotool mousemove --window "$window" 270 210 mousedown 1
wait_until has_menu || fail "the popup button did not open its menu"
geometry=$(xwininfo -id "$(menu_window)" | sed -n 's/^ *-geometry //p')
[[ $geometry == *+370+310 ]] || fail "the popup button's menu is at $geometry, not at the pointer"
xdotool mousemove --window "$window" 290 240 sleep 0.3 mouseup 1
wait_for_line "pick Brush"
wait_until has_no_menu || fail "the popup button's menu stayed open"
sleep 0.3
(($(picks) == 3)) || fail "expected three choices, got: $(grep '^pick' "$log" | tr '\n' '|')"

# A stack that the card's mouseDown pops up opens at the pointer, here 160,160 on the screen, and a click in it goes to
# it and closes it, every time: the first time it is still the window of its own that a new stack opens in. The third
# time the stack is the object that shows it, as a shift-click has it.
shows_swatch() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        is_shown "$id" && xwininfo -id "$id" | grep -q -- "-geometry 120x80+160+160" && return 0
    done
    return 1
}
swatch_clicks() {
    (($(grep -c '^swatch up$' "$log") >= $1))
}
for opening in 1 2 3; do
    shift=()
    ((opening == 3)) && shift=(keydown shift)
    xdotool mousemove --window "$window" 60 60 "${shift[@]}" click 2
    ((opening == 3)) && xdotool keyup shift
    wait_until shows_swatch || fail "the stack did not pop up at the pointer, opening $opening"
    sleep 0.3
    xdotool mousemove 200 190 sleep 0.3 click 1
    wait_until swatch_clicks "$opening" || fail "the stack did not take the click, opening $opening"
    wait_until has_no_menu || fail "the stack stayed open after the click, opening $opening"
    sleep 0.6
done
logged "card up 1" && fail "a click in the popped up stack went to the card"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
