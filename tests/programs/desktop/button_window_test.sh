#!/usr/bin/env bash
# Buttons in a window on a display: a click on a push button and on a check box sends "mouseUp" and leaves the
# hilite as it should, and the window shows the default button in the theme's accent colour.
#
#     button_window_test.sh program
source "$(dirname "$0")/desktop.sh"

pixel() {
    pixel_of "$window" "$1" "$2"
}

start_desktop
start_stack tests/programs/desktop/stacks/buttons.kiv
wait_for_window Buttons || finish
wait_for_line ready
wait_for_focus
# The default button is filled with the accent colour.
wait_until prints "#3578E5" pixel 70 32
[[ $(pixel 70 32) == "#3578E5" ]] || fail "the default button is $(pixel 70 32)"
[[ -n ${BUTTON_WINDOW_PICTURE:-} ]] && screenshot "$window" "$BUTTON_WINDOW_PICTURE"

xdotool mousemove --window "$window" 40 32 click 1
wait_for_line "OK up 1 false"
xdotool mousemove --window "$window" 30 70 click 1
wait_for_line "Check up 1 true"
# Far enough from the first click not to make a double click of it.
xdotool mousemove --window "$window" 80 70 click 1
wait_for_line "Check up 1 false"
# An option menu stays open after a quick click, in a window of its own, and the next click chooses.
windows_of_program() {
    search_windows --pid "$program_pid" | wc -l
}
has_more_windows_than() {
    (($(windows_of_program) > $1))
}
before=$(windows_of_program)
xdotool mousemove --window "$window" 200 32 click 1
wait_until has_more_windows_than "$before" || fail "the option menu did not open"
xdotool mousemove --window "$window" 200 76 click 1
wait_for_line "Size pick Large"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
