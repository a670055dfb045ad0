#!/usr/bin/env bash
# Fields in a real window. The caret is drawn as tall as the paragraph's caret, less its last pixel. The pointer
# resting on a field that takes typing shows the text cursor; when a script locks the field, the pointer shows the
# tool's cursor again at once, without a move. A script that makes a list a list again takes its hilite away, on the
# screen too. Under the native look a selected link is drawn in the colour of selected text, not in the link's.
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
IFS=, read -r link_left link_top link_right link_bottom <<<"$(rect_of link)"
move_to 150 222 card
tool=$(cursor)
move_to $(((left + right) / 2)) $(((top + bottom) / 2)) f
beam=$(cursor)
[[ $beam != "$tool" ]] || fail "the text cursor did not show over the field: $beam"
# The caret is a line from a pixel below its line's top to three above its bottom. It blinks, so its column is read
# until it shows.
xdotool key d
wait_until grep -q "^caret " "$log" || fail "never logged the caret; the log has: $(tr '\n' '|' <"$log")"
read -r caret_x line_left line_top line_right line_bottom <<<"$(grep "^caret " "$log" | cut -d' ' -f2 | tr ',' ' ') $(
    grep "^caret " "$log" | cut -d' ' -f3 | tr ',' ' ')"
caret_rows() {
    local x
    for x in $((caret_x - 1)) "$caret_x" $((caret_x + 1)); do
        screenshot "$window" -crop "1x$((line_bottom - line_top))+$x+$line_top" -depth 8 txt:- 2>/dev/null |
            awk -F'[,:]' '/#/ && $0 !~ /#FFFFFF/ { print $2 }' | tr '\n' ' '
        echo
    done | awk 'NF > most { most = NF; rows = $1 "-" $NF } END { print rows }'
}
expected_rows="1-$((line_bottom - line_top - 3))"
wait_until prints "$expected_rows" caret_rows || fail "the caret covers rows $(caret_rows) of its line, not $expected_rows"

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

# The link's blue is dark blue on its own: the hilite, and black text, have none.
xdotool key c
wait_for_line "selected Appearance Manager"
link_blue() {
    screenshot "$window" -crop "$((link_right - link_left))x$((link_bottom - link_top))+$link_left+$link_top" \
        -depth 8 txt:- 2>/dev/null | grep -c -E '\((0|[1-7]?[0-9]),(0|[1-7]?[0-9]),(1[5-9][0-9]|2[0-9][0-9])\)'
}
wait_until prints 0 link_blue || fail "the selected link kept its colour: $(link_blue) pixels of it"

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
