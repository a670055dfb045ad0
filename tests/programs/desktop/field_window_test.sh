#!/usr/bin/env bash
# Fields in a real window. The pointer resting on a field that takes typing shows the text cursor; when a script locks
# the field, the pointer shows the tool's cursor again at once, without a move. A script that makes a list a list
# again takes its hilite away, on the screen too.
#
#     field_window_test.sh program
source "$(dirname "$0")/desktop.sh"

cursor() {
    python3 tests/programs/desktop/cursor_image.py
}

# move_to X Y WHAT: moves the pointer there, and a pixel on, and waits until the stack has seen it over WHAT.
move_to() {
    xdotool mousemove --window "$window" "$1" "$2"
    xdotool mousemove --window "$window" $(($1 + 1)) "$2"
    wait_for_line "moved $3"
    : >"$log"
}

pixel() {
    pixel_of "$window" "$1" "$2"
}

start_desktop
start_stack tests/programs/desktop/stacks/field_window.kiv
wait_for_window "Field window" || finish
wait_for_line opened
wait_for_focus

rect_of() {
    grep "^$1 " "$log" | head -n 1 | cut -d' ' -f2-
}
IFS=, read -r left top right bottom <<<"$(rect_of text)"
IFS=, read -r _ item_top item_right item_bottom <<<"$(rect_of item)"
move_to 150 192 card
tool=$(cursor)
move_to $(((left + right) / 2)) $(((top + bottom) / 2)) f
beam=$(cursor)
[[ $beam != "$tool" ]] || fail "the text cursor did not show over the field: $beam"
xdotool key a
wait_for_line locked
wait_until prints "$tool" cursor || fail "the text cursor stayed over the locked field: $(cursor), not $tool"

# Right of the hilited line's text, where only the hilite shows.
hilite_x=$((item_right + 40))
hilite_y=$(((item_top + item_bottom) / 2))
[[ $(pixel $hilite_x $hilite_y) != "#FFFFFF" ]] || fail "the list's second line is not hilited"
xdotool key b
wait_for_line "listed "
wait_until prints "#FFFFFF" pixel $hilite_x $hilite_y || fail "the hilite stayed: $(pixel $hilite_x $hilite_y)"

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
