#!/usr/bin/env bash
# A native button on a screen of two pixels to the point keeps the rectangle a script gives it to the half point, and
# reads back that rectangle's size in the script's coordinates.
#
#     native_button_scale_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
GDK_SCALE=2 start_stack tests/programs/desktop/stacks/native_button_scale.kiv
wait_for_line "scale 2"
wait_for_line "rect 0,0,100,50"
wait_for_line "rect 0,0,101,51"
finish
