#!/usr/bin/env bash
# Painting in a real window: a brush stroke shows and undo takes it away, a rectangle drawn with the rectangle tool
# shows filled, a picture becomes the cursor with its hot spot, and the bucket shows the busy cursor while it fills, as
# an import from a file does while it reads.
#
#     painting_test.sh program
source "$(dirname "$0")/desktop.sh"

# The darkness of a strip of the screen, 0 to 1.
darkness() {
    screenshot root "$work/screen.png"
    convert "$work/screen.png" -crop "$1" -colorspace gray -threshold 50% -negate -format "%[fx:mean]" info:
}

is_dark() {
    awk -v dark="$(darkness "$1")" 'BEGIN { exit !(dark > 0.5) }'
}

is_clear() {
    awk -v dark="$(darkness "$1")" 'BEGIN { exit !(dark < 0.05) }'
}

# The colour of one pixel of the screen.
color_at() {
    screenshot root -crop "1x1+$1+$2" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info:
}

cursor() {
    python3 tests/programs/desktop/cursor_image.py
}

# expect_cursor SHAPE WHAT: waits for the screen to show this cursor, as cursor_image.py describes it.
expect_cursor() {
    wait_until prints "$1" cursor || fail "$2: $(cursor)"
}

# The cursor that the screen showed last, as cursor_changes.py reports it: its serial number, then its shape.
last_cursor_change() {
    tail -n 1 "$work/cursors"
}

last_cursor_shape() {
    last_cursor_change | cut -d " " -f 2-
}

shows_other_than() {
    [[ $(last_cursor_change | cut -d " " -f 1) != "$1" ]]
}

# Whether the cursor is something other than the one described.
cursor_is_not() {
    [[ $(cursor) != "$1" ]]
}

# The serial numbers of the cursors shown since the line of the cursor log given.
cursors_since() {
    tail -n +$(($1 + 1)) "$work/cursors" | cut -d " " -f 1
}

shows_since() {
    cursors_since "$1" | grep -qx "$2"
}

start_desktop
python3 tests/programs/desktop/cursor_changes.py >"$work/cursors" &
pids+=($!)
wait_until grep -qx watching "$work/cursors" || fail "the cursors cannot be watched"
start_stack tests/programs/desktop/stacks/painting.kiv
wait_for_window Painting || finish
expect_events opened

# The brush's cursor is its tip, a round one of 8 pixels, and the eraser's its square.
xdotool mousemove --window "$window" 120 60
expect_cursor "8 8 4 4 FF000000" "the brush's cursor is not its tip"
xdotool key e
expect_events eraser
xdotool mousemove --window "$window" 121 61
expect_cursor "16 16 8 8 FF000000" "the eraser's cursor is not its tip"
xdotool key b
expect_events brush

# The card's row 100 lies at 200 on the screen.
xdotool mousemove --window "$window" 50 100 mousedown 1 mousemove --window "$window" 150 100 sleep 0.1 \
    mousemove --window "$window" 250 100 sleep 0.1 mouseup 1
wait_until is_dark 160x5+170+198 ||
    fail "the stroke does not show: $(darkness 160x5+170+198)"
xdotool key ctrl+z
wait_until is_clear 160x5+170+198 ||
    fail "undo leaves the stroke: $(darkness 160x5+170+198)"

xdotool key r
expect_events rectangle
xdotool mousemove --window "$window" 20 20 mousedown 1 mousemove --window "$window" 50 40 sleep 0.1 \
    mousemove --window "$window" 80 60 sleep 0.1 mouseup 1
wait_until prints 0000FF color_at 150 140 || fail "the rectangle is not filled: $(color_at 150 140)"

xdotool key n
expect_events "no cursor"
xdotool mousemove --window "$window" 121 61
expect_cursor "blank" "the cursor shows after cursor none"
# The watch is the program's own, not the desktop theme's: 16 pixels square, black at its middle.
xdotool key w
expect_events watch
xdotool mousemove --window "$window" 120 60
expect_cursor "16 16 8 8 FF000000" "the watch cursor is not the program's own"
wait_until prints "16 16 8 8 FF000000" last_cursor_shape || fail "the watch is not seen: $(last_cursor_change)"
watch=$(last_cursor_change | cut -d " " -f 1)
# The picture shows again after no cursor at all.
xdotool key c
expect_events "cursor true"
xdotool mousemove --window "$window" 120 60
# Its hot spot is the image's, as a cursor file or an X bitmap gives it: 4,3.
expect_cursor "12 8 4 3 FFFF0000" "the cursor is not the picture"

# The bucket fills the white of the card's lower right in green. The watch shows while it fills, however briefly, and
# the bucket's own cursor afterwards.
xdotool key f
expect_events bucket
xdotool mousemove --window "$window" 200 150
wait_until cursor_is_not "12 8 4 3 FFFF0000" || fail "the bucket's cursor does not show: $(cursor)"
before_fill=$(grep -c '' "$work/cursors")
xdotool click 1
wait_until prints 00A000 color_at 300 250 || fail "the bucket does not fill: $(color_at 300 250)"
wait_until shows_since "$before_fill" "$watch" ||
    fail "the busy cursor never showed during the fill: $(cursors_since "$before_fill" | tr '\n' ' ')"
wait_until shows_other_than "$watch" || fail "the busy cursor stays after the fill"
# So it does while a picture is read from a file.
before_import=$(grep -c '' "$work/cursors")
xdotool key p
expect_events "imported 3"
wait_until shows_since "$before_import" "$watch" ||
    fail "the busy cursor never showed during the import: $(cursors_since "$before_import" | tr '\n' ' ')"
wait_until shows_other_than "$watch" || fail "the busy cursor stays after the import"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
