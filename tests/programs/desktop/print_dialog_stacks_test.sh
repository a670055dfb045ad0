#!/usr/bin/env bash
# The engine's own page setup and print dialogs, which answer page setup and answer printer show when
# systemPrintSelector is off: what is typed and chosen in them becomes the print settings when the user goes on, and
# Escape cancels and leaves them as they were.
#
#     print_dialog_stacks_test.sh program
source "$(dirname "$0")/desktop.sh"

# Brings the dialog of this title to the front and sends it the keys. The dialog before it may still show for a moment.
last_dialog=""
keys_to() {
    focus_window "$1" "$last_dialog" || return
    last_dialog=$window
    shift
    xdotool "$@"
}

start_desktop
start_stack tests/programs/desktop/stacks/print_dialog_stacks.kiv
wait_for_window "Own Print Dialogs" || finish
wait_for_line ready
xdotool mousemove --window "$window" 50 50 click 1

# The scale is selected when the dialog opens; typing over it and Return go ahead.
keys_to "Page Setup" type "50"
[[ -z ${SHOT-} ]] || screenshot "$window" "$SHOT-setup.png"
xdotool key Return
wait_for_line "setup:::595,842:portrait:0.5:3:false"
keys_to "Page Setup" key Escape
wait_for_line "setup:cancel:Cancel:595,842:portrait:0.5:3:false"
# The copies are selected when the dialog opens.
keys_to "Print" type "4"
[[ -z ${SHOT-} ]] || screenshot "$window" "$SHOT-print.png"
xdotool key Return
wait_for_line "printer:::595,842:portrait:0.5:4:false"
keys_to "Print" key Escape
wait_for_line "printer:cancel:Cancel:595,842:portrait:0.5:4:false"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
