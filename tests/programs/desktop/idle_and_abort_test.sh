#!/usr/bin/env bash
# A window that waits for the user uses no processor time, and Ctrl with the full stop stops an endless loop, but only
# while one of the program's windows has the focus. Pressed while no handler runs, the key stops nothing and reports
# no error. The key stops a sort whose key loops for ever, although a sort holds back the errors of its keys.
#
#     idle_and_abort_test.sh program
source "$(dirname "$0")/desktop.sh"

# The processor time of the program in clock ticks, user and system together.
ticks() {
    awk '{print $14 + $15}' "/proc/$program_pid/stat"
}

ticks_over_seconds() {
    local before
    before=$(ticks)
    sleep "$1"
    echo $(($(ticks) - before))
}

start_desktop
start_stack tests/programs/desktop/stacks/busy.kiv
wait_for_window Busy || finish
wait_for_line opened

# A tick is a hundredth of a second; a program that wakes now and then for nothing would use several over this time.
sleep 0.5
idle=$(ticks_over_seconds 5)
((idle <= 1)) || fail "an idle window used $idle ticks in 5 seconds"

wait_for_focus
xdotool key ctrl+period
sleep 0.5
xdotool mousemove --window "$window" 50 50 click 1
wait_for_line looping
# Over two seconds, so that a loop that has only a share of a busy machine's processor still shows.
busy=$(ticks_over_seconds 2)
((busy >= 3)) || fail "the loop used only $busy ticks in two seconds"

# Another program's window has the focus, so the key is not ours.
xmessage -name other -geometry 200x100+600+400 "other" 2>/dev/null &
pids+=($!)
busy_window=$window
wait_for_window other && activate_window
xdotool key ctrl+period
sleep 0.5
logged "stopped 488" && fail "the abort key of another window stopped the loop"

window=$busy_window
activate_window
xdotool key ctrl+period
# 488 is "repeat: aborted".
wait_for_line "stopped 488"
logged "stopped " && fail "the abort key with no handler running reported an empty error"
after=$(ticks_over_seconds 1)
((after <= 1)) || fail "after the abort the program used $after ticks in a second"

xdotool key s
wait_for_line "key c"
xdotool key ctrl+period
# 240 is "Handler: aborted".
wait_for_line "stopped 240"
logged "key b" && fail "the abort key stopped only the first key of the sort"
finish
