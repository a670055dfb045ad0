#!/usr/bin/env bash
# A key that comes with the focus is handled with the focus: a window given the focus back while the program was busy
# reads the focus and the key together, and the key still reaches the accelerator of the window's stack, which
# answers only while its stack has the focus. Focusing a field of another window gives that window the focus.
#
#     focus_keys_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/focus_keys.kiv
wait_for_window Keys || finish
keys=$window
wait_for_line ready
wait_for_window Other || finish
other=$window

# lines_at_least COUNT LINE: whether the log has the line at least that many times.
lines_at_least() {
    (($(grep -cxF -- "$2" "$log") >= $1))
}

window=$keys
activate_window
xdotool key ctrl+k
wait_for_line "hit 1"

# The other window takes the focus, and the program hears of it before it stops.
suspended=$(grep -cxF suspendStack "$log")
window=$other
activate_window
wait_until lines_at_least $((suspended + 1)) suspendStack || fail "the first window never heard that it lost the focus"

# Stopped, the program reads the return of the focus and the key in one go, as a busy one does.
kill -STOP "$program_pid"
window=$keys
activate_window
xdotool key ctrl+k
kill -CONT "$program_pid"
wait_for_line "hit 2"

# The keys typed after the focus moved into the other window's field go into it.
other_is_active() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$other" ]]
}
xdotool key f
wait_until other_is_active || fail "the window of the focused field did not get the focus"
xdotool type "ok"
wait_for_line "entry ok"
finish
