#!/usr/bin/env bash
# An old-style external names a stack by its window id to map rectangles between the card and the window.
#
#     external_rect_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/external_rect.kiv
wait_until grep -q "," "$log" || fail "the external said nothing: $(cat "$log")"
expected="0:20,40,60,80,0:10,20,30,40,1:10,20,30,40"
[[ $(grep "," "$log") == "$expected" ]] || fail "expected $expected, got: $(cat "$log")"
finish
