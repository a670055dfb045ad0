#!/usr/bin/env bash
# The pointer resting on a field that takes typing shows the text cursor; when a script locks the field, the pointer
# shows the tool's cursor again at once, without a move.
#
#     field_lock_cursor_test.sh program
source "$(dirname "$0")/desktop.sh"

cursor() {
    python3 tests/programs/desktop/cursor_image.py
}

# move_to X Y WHAT: moves the pointer there, and a pixel on, and waits until the stack has seen it over WHAT.
move_to() {
    : >"$log"
    xdotool mousemove --window "$window" "$1" "$2"
    xdotool mousemove --window "$window" $(($1 + 1)) "$2"
    wait_for_line "moved $3"
}

start_desktop
start_stack tests/programs/desktop/stacks/field_lock_cursor.kiv
wait_for_window "Field lock cursor" || finish
wait_for_line opened
wait_for_focus

IFS=, read -r left top right bottom <<<"$(grep '^text ' "$log" | head -n 1 | cut -d' ' -f2-)"
move_to 150 180 card
tool=$(cursor)
move_to $(((left + right) / 2)) $(((top + bottom) / 2)) f
beam=$(cursor)
[[ $beam != "$tool" ]] || fail "the text cursor did not show over the field: $beam"

xdotool key a
wait_for_line locked
wait_until prints "$tool" cursor || fail "the text cursor stayed over the locked field: $(cursor), not $tool"

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
