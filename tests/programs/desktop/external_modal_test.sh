#!/usr/bin/env bash
# An external presents a view of its own: a modal window, transient for the stack's window, shows above it, and goes
# when the external dismisses it.
#
#     external_modal_test.sh program
source "$(dirname "$0")/desktop.sh"

export MODAL_DISMISS=$work/dismiss

# The shown windows of the program that stay above the stack's window.
transient_windows() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "# $(printf '0x%x' "$stack_window")\$" && echo "$id"
    done
}

has_transient_window() {
    [[ -n $(transient_windows) ]]
}

# The shown windows of the program with the windows they are kept above, for a failure to show.
program_windows() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        printf '%s "%s" %s|' "$id" "$(xdotool getwindowname "$id" 2>&1)" "$(xprop -id "$id" WM_TRANSIENT_FOR 2>&1)"
    done
}

# Whether the window manager keeps $modal above the stack's window and has made it modal. It says so of a window a
# while after it shows it.
modal_is_above() {
    local stacking above below
    xprop -id "$modal" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL || return 1
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*')
    above=$(grep -n -x "$(printf '0x%x' "$modal")" <<<"$stacking" | cut -d: -f1)
    below=$(grep -n -x "$(printf '0x%x' "$stack_window")" <<<"$stacking" | cut -d: -f1)
    [[ -n $above && -n $below ]] && ((above > below))
}

has_no_transient_window() {
    ! has_transient_window
}

start_desktop
start_stack tests/programs/desktop/stacks/external_modal.kiv
# The stack made to be saved opens a window of its own, which goes when that stack is deleted; the window to look at
# is the one of the stack opened from the file, which says "presented" once it is open.
wait_for_line presented
wait_for_window 'Viewer \*' || finish
stack_window=$window
wait_until has_transient_window || fail "no window came above the stack's ($(printf '0x%x' "$stack_window")): the" \
    "program shows $(program_windows) and the log has: $(tr '\n' '|' <"$log")"
modal=$(transient_windows | head -n 1)
if [[ -n $modal ]]; then
    wait_until modal_is_above || fail "the modal window is not modal above the stack's:" \
        "$(xprop -id "$modal" _NET_WM_STATE) $(xprop -root _NET_CLIENT_LIST_STACKING)"
fi
touch "$MODAL_DISMISS"
wait_for_line dismissed
wait_until has_no_transient_window || fail "the modal window is still there: $(transient_windows)"
finish
