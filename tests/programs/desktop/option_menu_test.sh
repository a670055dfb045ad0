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
# The window takes a moment to be shown after the stack opened.
sleep 0.5
xdotool mousemove --window "$window" 100 92 mousedown 1
wait_until has_menu || fail "the option menu did not open"
menu=$(other_window)
sleep 0.5

pixel() {
    screenshot "$menu" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
}
# Right of the last item's label, one row where the stack's plain button would end and one below it.
[[ $(pixel 62 49) == "$(pixel 62 60)" ]] ||
    fail "the menu shows something else at 62,49: $(pixel 62 49), not $(pixel 62 60)"
[[ -n ${OPTION_MENU_PICTURE:-} ]] && screenshot "$menu" "$OPTION_MENU_PICTURE"
xdotool mouseup 1

opened=$(grep -c '^preOpenStack' "$log")
((opened == 1)) || fail "preOpenStack ran $opened times: $(grep '^preOpenStack' "$log" | tr '\n' '|')"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
