#!/usr/bin/env bash
# A view of the toolkit that takes the keyboard, such as a text box of a page in a browser widget, takes the focus
# from the card: the field that had it loses it, the keys go to the view and no script hears them but for those of the
# menus, and a click on the card gives the keyboard back to it, which it keeps when the window shows again.
#
#     view_focus_test.sh program
source "$(dirname "$0")/desktop.sh"

printf '%s' '<html><body style="margin:0"><input id="box" style="width:280px;height:40px"></body></html>' \
    >"$work/box.html"
export PAGE_URL=file://$work/box.html

start_desktop
start_stack tests/programs/desktop/stacks/view_focus.kiv
wait_for_window ViewFocus || finish
wait_for_line ready
activate_window
# The menu bar stands above the card.
top=$(($(xwininfo -id "$window" | awk '/Height:/ { print $2 }') - 300))

xdotool mousemove --window "$window" 50 $((270 + top)) click 1
wait_for_line "openField Notes"
xdotool type --delay 50 "ab"
wait_for_line "keyDown b"

# Into the page's box: the field gives up the focus, and the keys go to the page.
: >"$log"
xdotool mousemove --window "$window" 100 $((20 + top)) click 1
wait_for_line "closeField Notes"
xdotool type --delay 50 "cd"

# The menus keep their keys: Ctrl-M chooses Mark and Ctrl-Q asks to quit. Ctrl-A, which no menu has, selects the text
# of the box, which the next key replaces.
xdotool key ctrl+m
wait_for_line "Edit pick Mark"
xdotool key ctrl+q
wait_for_line shutDownRequest
xdotool key ctrl+a
xdotool type --delay 50 "x"
xdotool mousemove --window "$window" 350 $((150 + top)) click 1
wait_for_line "box x notes ab focused Page"
logged "keyDown c" && fail "a key typed into the page reached the scripts: $(tr '\n' '|' <"$log")"

# Back in the field, the keys are the card's again.
: >"$log"
xdotool mousemove --window "$window" 150 $((270 + top)) click 1
wait_for_line "openField Notes"
xdotool type --delay 50 "e"
wait_for_line "keyDown e"
xdotool mousemove --window "$window" 350 $((150 + top)) click 1
wait_for_line "box x notes abe focused card id 1002"

# A window shown again keeps the keyboard for the card; the page's box does not take it by itself, also where it comes
# first in the window, with no menu bar above it, and had the keyboard before.
show_again() {
    : >"$log"
    xdotool type "h"
    wait_for_line shown
    activate_window
    xdotool type --delay 50 "f"
    wait_for_line "keyDown f"
}
show_again
# The stack refuses to quit when asked, so it is stopped outright.
kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null

start_stack tests/programs/desktop/stacks/view_focus.kiv plain
wait_for_window ViewFocus || finish
wait_for_line ready
activate_window
xdotool mousemove --window "$window" 100 20 click 1
xdotool type --delay 50 "g"
xdotool mousemove --window "$window" 350 150 click 1
wait_for_line "box g notes  focused Page"
show_again
finish
