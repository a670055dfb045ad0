#!/usr/bin/env bash
# The marks of a menu bar's items, and its Quit item. A radio item shows the same mark as a checked one, and a plain
# item none. Ctrl-Q chooses the Quit item without a key press reaching the stack; Ctrl with another item's letter
# reaches it as a key press first.
#
#     menu_marks_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/menu_marks.kiv
wait_for_window Marks || finish
expect_events ready
activate_window

# The File menu as it shows with the mark of the last choice, the pointer resting on its title.
picture_menu() {
    xdotool mousemove --window "$window" 20 10 click 1
    wait_until has_menu_window || { fail "the File menu did not open for $1"; return; }
    local menu
    menu=$(menu_windows | head -n 1)
    wait_until is_drawn "$menu" || fail "the File menu was never drawn for $1"
    settled_screenshot "$menu" "$work/$1.png" || fail "the File menu's picture never settled for $1"
    xdotool key Escape
    wait_until no_menu_window || fail "Escape did not close the File menu"
}
no_menu_window() {
    ! has_menu_window
}
differing_pixels() {
    local count
    count=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)
    echo "${count%% *}"
}

picture_menu checked
xdotool key ctrl+r
expect_events "rawKeyDown 114" "commandKeyDown r" "pick Radio"
picture_menu radio
xdotool key ctrl+p
expect_events "rawKeyDown 112" "commandKeyDown p" "pick Plain"
picture_menu plain
[[ -n ${MENU_MARKS_PICTURE:-} ]] && cp "$work/radio.png" "$MENU_MARKS_PICTURE"
(($(differing_pixels checked plain) > 0)) || fail "the checked item shows no mark"
(($(differing_pixels checked radio) == 0)) ||
    fail "the radio item shows another mark than the checked one: $(differing_pixels checked radio) pixels differ"

xdotool key ctrl+q
expect_events "pick Quit"
wait_until program_has_ended || fail "choosing Quit did not end the program"
grep -q "KeyDown 113\|KeyDown q" "$log" && fail "Ctrl-Q reached the stack as a key: $(tr '\n' '|' <"$log")"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
