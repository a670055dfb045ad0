#!/usr/bin/env bash
# answer page setup and answer printer show the system's own dialogs in a real window: going ahead keeps the paper and
# copies that the dialog was given, and Escape cancels, which `it` and `the result` say. A window that carries one as a
# sheet takes no second: that is cancelled at once.
#
#     print_dialogs_test.sh program
source "$(dirname "$0")/desktop.sh"

# Each dialog is a new window, and the one before it may still show for a moment: so the search passes over that one.
last_dialog=""
next_dialog() {
    focus_window "$1" "$last_dialog" || return
    last_dialog=$window
}

answer_with() {
    local title=$1
    shift
    next_dialog "$title" || return
    xdotool "$@"
}

# The button that goes ahead is the last of the row at the bottom right; Return would open the list of printers,
# which has the focus.
go_ahead() {
    next_dialog "$1" || return
    local width height
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove --window "$window" $((WIDTH - 45)) $((HEIGHT - 25)) click 1
}

# A double click on the first printer goes ahead. A busy machine can spread its two clicks so far apart that they read
# as two single clicks, which only select the printer; so the double click is made again while the dialog stays.
printer_chosen() {
    logged "printer:::595,842:3" || ! is_shown "$window" && return 0
    xdotool mousemove --window "$window" 80 88 click --repeat 2 --delay 80 1
    sleep 1
    return 1
}

start_desktop
export PRINTED_FILE=$work/printed.pdf
start_stack tests/programs/desktop/stacks/print_dialogs.kiv
wait_for_window "Print Dialogs" || finish
wait_for_line ready
xdotool mousemove --window "$window" 50 50 click 1

go_ahead "Page Setup"
wait_for_line "setup:::595,842:3"
answer_with "Page Setup" key Escape
wait_for_line "setup:cancel:Cancel:595,842:3"
answer_with "Print" key Escape
wait_for_line "printer:cancel:Cancel:595,842:3"
# With no printers of the system, the dialog offers only its own Print to File, which goes ahead when it is
# chosen by a double click, and writes the card to the file that it shows instead of sending it to a queue.
next_dialog "Print" && wait_until printer_chosen
wait_for_line "printer:::595,842:3"
wait_for_line "output:file:$PRINTED_FILE"
wait_for_line "printed:"
[[ $(head -c 5 "$PRINTED_FILE" 2>/dev/null) == "%PDF-" ]] || fail "Print to File wrote no PDF to $PRINTED_FILE"
answer_with "Print" key Escape
wait_for_line "job:Cancel:true"
next_dialog "Print" || finish
wait_for_line "second sheet:cancel:Cancel:595,842:3"
xdotool key Escape
wait_for_line "sheet:cancel:Cancel:595,842:3"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
