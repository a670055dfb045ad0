#!/usr/bin/env bash
# What a window shows of the handles of a selected control that has a layer of its own, drawn afresh and through the
# tile cache: the handles where the control is, and none where it was or once it is no longer selected.
#
#     handles_test.sh program
source "$(dirname "$0")/desktop.sh"

pixel() {
    pixel_of "$window" "$1" "$2"
}

expect_pixel() {
    local got
    wait_until prints "$3" pixel "$1" "$2"
    got=$(pixel "$1" "$2")
    [[ $got == "$3" ]] || fail "$mode, $4: pixel $1,$2 is $got, not $3"
}

start_desktop
for mode in direct accelerated bordered; do
    steps=$work/$mode
    start_stack tests/programs/desktop/stacks/handles.kiv "$mode" "$steps"
    wait_for_window Handles || finish
    wait_for_line selected
    # A handle is a dot on each corner and in the middle of each side; the top left one reaches 38,38.
    expect_pixel 38 38 "#000000" "selected"
    touch "$steps-move"
    wait_for_line moved
    expect_pixel 88 98 "#000000" "moved"
    expect_pixel 99 79 "#FFFFFF" "moved"
    touch "$steps-deselect"
    wait_for_line deselected
    expect_pixel 88 98 "#FFFFFF" "deselected"
    grep -q "^error" "$log" && fail "$mode: the stack failed: $(cat "$log")"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
done
finish
