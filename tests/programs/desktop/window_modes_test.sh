#!/usr/bin/env bash
# Each window mode makes a window of the stack's rectangle and title, with the type, state and size limits that tell
# the window manager how to treat it.
#
#     window_modes_test.sh program
source "$(dirname "$0")/desktop.sh"

# expect_window TITLE GEOMETRY TYPE STATE LIMITS: GEOMETRY is WIDTHxHEIGHT+X+Y of the inside of the window; LIMITS is
# "fixed" when the window manager may not resize it.
expect_window() {
    local title=$1 geometry=$2 type=$3 state=$4 limits=$5
    wait_for_window "$title" || return
    local info properties
    info=$(xwininfo -id "$window")
    local shown
    shown="$(awk '/Width:/{w=$2} /Height:/{h=$2} /Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
                  END{print w "x" h "+" x "+" y}' <<<"$info")"
    [[ $shown == "$geometry" ]] || fail "$title: expected the geometry $geometry, got $shown"
    properties=$(xprop -id "$window" _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_NORMAL_HINTS)
    grep -q "_NET_WM_WINDOW_TYPE_$type" <<<"$properties" || fail "$title: not of type $type: $properties"
    if [[ $state != - ]]; then
        grep -q "_NET_WM_STATE_$state" <<<"$properties" || fail "$title: not in the state $state: $properties"
    fi
    local minimum maximum
    minimum=$(grep -o "minimum size: .*" <<<"$properties")
    maximum=$(grep -o "maximum size: .*" <<<"$properties")
    if [[ $limits == fixed ]]; then
        [[ ${minimum#*: } == "${maximum#*: }" ]] || fail "$title: can be resized: $minimum, $maximum"
    else
        [[ ${minimum#*: } != "${maximum#*: }" ]] || fail "$title: cannot be resized: $minimum, $maximum"
    fi
}

floats() {
    local id
    id=$(window_named "$1")
    [[ -n $id ]] && xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}

# The palette hides while the program has no window with the focus, and a request to activate a window that the
# window manager has not managed yet is dropped: so the dialog is activated again on each try.
dialog_floats_palette() {
    xdotool windowactivate "$dialog" 2>/dev/null
    floats Floating
}

start_desktop
start_stack tests/programs/desktop/stacks/modes.kiv
wait_for_line dialog
expect_window Document 400x300+100+120 NORMAL - fixed
# Scripts know the window by the desktop's own number for it, all 32 bits of it.
logged "windowID $window" || fail "the windowID is not $window: $(grep windowID "$log")"
expect_window Resizable 300x200+520+120 NORMAL - free
xdotool windowsize "$window" 500 250
resized_to() {
    [[ $(xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}') == "$2" ]]
}
wait_until resized_to "$window" 350x250 ||
    fail "Resizable grew past its maxWidth: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
# A palette floats above the other windows while the program is the active one; the modal dialog is the window that
# can take the focus.
wait_for_window Dialog && dialog=$window && wait_until dialog_floats_palette
expect_window Floating 200x100+100+500 UTILITY ABOVE fixed
expect_window Free 200x100+520+500 NORMAL - fixed
# A dialog is centred on the window that was in front.
expect_window Dialog 240x100+8+100 DIALOG MODAL fixed
xprop -id "$window" WM_TRANSIENT_FOR | grep -q "window id" || fail "the dialog is kept with no window of the program"
# A sheet hangs from the top of the window of the stack that opened it, and stays with it.
expect_window Sheet 120x60+68+42 DIALOG MODAL fixed
parent=$(xprop -id "$window" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[[ $((parent)) == "$(window_named Modes)" ]] || fail "the sheet is not kept with the window of Modes: $parent"
# A second sheet on that window is closed as it shows, and hears no open message after its close.
[[ $(grep "^second" "$log" | tr '\n' '|') == "second preOpenStack|second closeStack|second sheet 0|" ]] ||
    fail "the second sheet heard: $(grep "^second" "$log" | tr '\n' '|')"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
