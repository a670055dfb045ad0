#!/usr/bin/env bash
# A widget made from its text form pops up a menu of its own at a point of its own: the menu shows there, a click on an
# item answers that item, and a click beside the menu answers nothing.
#
#     widget_popup_menu_test.sh program
source "$(dirname "$0")/desktop.sh"

export MENU_PICKER_MODULE=$work/menu_picker.vxm
"$(dirname "$program")/vexel-assemble" tests/programs/desktop/widgets/menu_picker.vxa "$MENU_PICKER_MODULE" ||
    { fail "vexel-assemble failed"; finish; }
start_desktop
start_stack tests/programs/desktop/stacks/menu_picker.kiv
wait_for_window "Menu Picker" || finish
wait_for_line ready
main=$window

menu_window() {
    search_windows --pid "$program_pid" | grep -vx "$main" | head -n 1
}
has_menu() {
    [[ -n $(menu_window) ]]
}

xdotool mousemove --window "$main" 60 40 click 1
wait_until has_menu || { fail "the widget's menu did not open"; finish; }
# The widget's point 20,30 is the card's 40,50, which lies at 140,150 of the screen.
geometry=$(xwininfo -id "$(menu_window)" | sed -n 's/^ *-geometry //p')
[[ $geometry == *+140+150 ]] || fail "the menu is at $geometry, not at the widget's point"
# The second item.
xdotool mousemove --window "$(menu_window)" 20 30 sleep 0.3 click 1
wait_for_line "picked beta"

sleep 0.4
xdotool mousemove --window "$main" 60 40 click 1
wait_until has_menu || { fail "the widget's menu did not open again"; finish; }
xdotool mousemove --window "$main" 250 150 click 1
wait_for_line "picked nothing"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
