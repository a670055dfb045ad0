#!/usr/bin/env bash
# A stack hears "idle" while its window has the focus, and not while another window has it; it hears it again once
# its window has the focus back.
#
#     idle_focus_test.sh program
source "$(dirname "$0")/desktop.sh"

# count LINE: how many times the log has the line.
count() {
    grep -cxF -- "$1" "$log"
}

# grown LINE COUNT: whether the log has the line more than COUNT times.
grown() {
    (($(count "$1") > $2))
}

start_desktop
start_stack tests/programs/desktop/stacks/idle_focus.kiv
wait_for_window Other || finish
other=$window
wait_for_window Idle || finish
idle=$window
wait_for_line ready
activate_window
wait_until grown "idle IdleFocus" 2 || fail "the active stack hears no idle"

window=$other
activate_window
wait_for_line suspendStack
# One idle may have been on its way; after three of the other stack's, none comes.
before=$(count "idle IdleFocus")
others=$(count "idle Other")
wait_until grown "idle Other" $((others + 3)) || fail "the other stack hears no idle once it is active"
(($(count "idle IdleFocus") <= before + 1)) || fail "a stack without the focus kept hearing idle"

window=$idle
activate_window
wait_for_line resumeStack
resumed=$(count "idle IdleFocus")
wait_until grown "idle IdleFocus" $((resumed + 2)) || fail "the stack did not hear idle again with the focus back"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
