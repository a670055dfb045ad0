#!/usr/bin/env bash
# An option menu held open in a window shows its own items only: the scripts of the stack of its button are not run
# for the menu, so the controls that they make do not turn up in it.
#
#     option_menu_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/option_menu.kiv
wait_for_window "Menu probe" || finish
wait_for_line ready

windows_of_program() {
    search_windows --pid "$program_pid"
}
other_window() {
    windows_of_program | grep -vx "$window" | head -n 1
}
has_menu() {
    [[ -n $(other_window) ]]
}
# The window manager takes a moment to manage the window after it shows; it is ready for the click once it has the
# focus.
activate_window
xdotool mousemove --window "$window" 100 92 mousedown 1
wait_until has_menu || fail "the option menu did not open"
menu=$(other_window)

pixel() {
    pixel_of "$menu" "$1" "$2"
}
# The menu has been drawn once its first item, the one chosen, stands out from the ground below the last.
is_drawn() {
    [[ $(pixel 100 10) != "$(pixel 62 60)" ]]
}
wait_until is_drawn || fail "the menu was never drawn: $(pixel 100 10) at its chosen item"
# Right of the last item's label, one row where the stack's plain button would end and one below it.
[[ $(pixel 62 49) == "$(pixel 62 60)" ]] ||
    fail "the menu shows something else at 62,49: $(pixel 62 49), not $(pixel 62 60)"
[[ -n ${OPTION_MENU_PICTURE:-} ]] && screenshot "$menu" "$OPTION_MENU_PICTURE"
xdotool mouseup 1

opened=$(grep -c '^preOpenStack' "$log")
((opened == 1)) || fail "preOpenStack ran $opened times: $(grep '^preOpenStack' "$log" | tr '\n' '|')"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
