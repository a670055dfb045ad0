#!/usr/bin/env bash
# answer and ask in real windows, answered from the keyboard: Return takes the default button, Escape cancels, and a
# password shows bullets while the reply is what was typed. Closing a dialog's window cancels it.
#
#     dialogs_test.sh program
source "$(dirname "$0")/desktop.sh"

# Gives the dialog with this title the focus, and then sends it the keys. A dialog that a key has answered may still
# show for a moment after the next one of its title comes, so the search passes over it.
answered=""
answer_with() {
    local title=$1
    shift
    focus_window "$title" "$answered" || return
    xdotool "$@"
    [[ $* != *Return* && $* != *Escape* ]] || answered=$window
}

# The dialogs keep their laid-out size: the window manager is told so, and so offers no maximise, which would only
# show a dialog with the rest of the window blank.
expect_fixed_size() {
    wait_for_window "$1" || return
    local properties
    properties=$(xprop -id "$window" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS)
    grep -q _NET_WM_WINDOW_TYPE_DIALOG <<<"$properties" || fail "$1 is not a dialog: $properties"
    grep -q "WM_TRANSIENT_FOR(WINDOW): window id" <<<"$properties" || fail "$1 is kept with no window: $properties"
    [[ $(grep -o "minimum size: .*" <<<"$properties" | cut -d: -f2) == \
        "$(grep -o "maximum size: .*" <<<"$properties" | cut -d: -f2)" ]] || fail "$1 can be resized: $properties"
    grep -q -E "_NET_WM_ACTION_(MAXIMIZE|RESIZE)" <<<"$properties" && fail "$1 can be maximised: $properties"
}

picture() {
    [[ -n ${DIALOGS_PICTURES:-} ]] && screenshot root "$DIALOGS_PICTURES/$1.png"
}

start_desktop
start_stack tests/programs/desktop/stacks/dialogs.kiv
wait_for_window Dialogs || finish
wait_for_line ready
xdotool mousemove --window "$window" 50 50 click 1

expect_fixed_size Changes
picture answer
answer_with Changes key Return
wait_for_line "answer:Keep:"
# Escape picks the button named Cancel.
answer_with Delete key Escape
wait_for_line "answer:Cancel:"
picture ask
expect_fixed_size "New Folder"
# The reply offered is selected, and typing replaces it.
answer_with "New Folder" type "Docs"
answer_with "New Folder" key Return
wait_for_line "ask:Docs:"
answer_with "New Folder" key Escape
wait_for_line "ask::Cancel"
answer_with "Sign In" type "s3cret+"
answer_with "Sign In" key BackSpace
picture password
answer_with "Sign In" key Return
wait_for_line "password:s3cret:"
# The window manager's close cancels a dialog, while the window under it stays open.
wait_for_window Closed || finish
wmctrl -ic "$(window_named Dialogs)"
sleep 0.5
has_window Dialogs || fail "the window under a dialog closed"
wmctrl -ic "$(window_named Closed)"
wait_for_line "closed::Cancel"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
