#!/usr/bin/env bash
# Another program destroys a window on the server: the stack is asked to close as by the close box, the window comes
# back while the stack stays open, and the program ends once the stack has closed.
#
#     destroyed_window_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/destroyed.kiv
wait_for_window Destroyed || finish
wait_for_focus
expect_events opened

# GTK warns on standard error of the window it did not destroy itself, so the lines are looked for one by one.
destroyed=$window
xdotool windowclose "$destroyed"
wait_for_line refused
is_new_window() {
    [[ -n $(window_named Destroyed) && $(window_named Destroyed) != "$destroyed" ]]
}
wait_until is_new_window || fail "the stack that stayed open has no window"
window=$(window_named Destroyed)
logged closeStack && fail "the stack closed although it refused"

# Under a dialog the window is not asked to close, and comes back; the dialog is cancelled.
xdotool mousemove --window "$window" 100 150 click 1
wait_for_window Asked || finish
destroyed=$(window_named Destroyed)
xdotool windowclose "$destroyed"
wait_until is_new_window || fail "the window under the dialog did not come back"
xdotool windowclose "$(window_named Asked)"
wait_for_line "asked::Cancel"
[[ $(grep -c '^closeStackRequest$' "$log") == 1 ]] || fail "the window under the dialog was asked to close"
window=$(window_named Destroyed)

xdotool windowclose "$window"
wait_for_line closeStack
[[ $(grep -c '^closeStackRequest$' "$log") == 2 ]] || fail "expected two close requests: $(tr '\n' '|' <"$log")"
wait_until program_has_ended || fail "the program goes on after its last window was destroyed"
wait "$program_pid" || fail "the program ended with status $?"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
