#!/usr/bin/env bash
# A HyperCard stack named on the command line is imported and opened, and what the import could not convert is shown
# above it, on the screen, in the stack "HyperCard Import Status". The stack is the hand-made one of the import tests, wrapped by
# macutils with its resource fork, whose string resource the import leaves out and says so.
#
#     hypercard_status_test.sh program
source "$(dirname "$0")/desktop.sh"

/usr/bin/python3 tests/scripts/stack/hypercard_stack.py "$work" wrapped || exit 1
(cd "$work" && macstream wrapped.info >wrapped.bin) || exit 1

start_desktop
start_stack "$work/wrapped.bin"
wait_for_window "HyperCard Import Status" || finish
# It lies over the stack that it reports on, which opened at the screen's corner, whole on the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
((X >= 0 && Y >= 0 && X + WIDTH <= 1024 && Y + HEIGHT <= 768)) || fail "the status window is at $X,$Y, ${WIDTH}x$HEIGHT"
# Set HYPERCARD_PICTURES to a folder to look at the screen.
[[ -n ${HYPERCARD_PICTURES:-} ]] && screenshot root "$HYPERCARD_PICTURES/status.png"
finish
