#!/usr/bin/env bash
# An image painted from empty keeps its untouched pixels transparent in a real window: the card shows through them,
# beside the stroke and the polygon that were painted, on a screen of one and of two pixels to the point.
#
#     painted_image_test.sh program [folder for the screenshots]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

# color_at X Y: the colour of the screen at a point, in points of the scale in use.
color_at() {
    screenshot root -crop "1x1+$(($1 * scale))+$(($2 * scale))" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

window_gone() {
    ! has_window Painted
}

start_desktop
for scale in 1 2; do
    GDK_SCALE=$scale start_stack tests/programs/desktop/stacks/painted_from_empty.kiv
    checked=0
    wait_for_window Painted || finish
    expect_events "painted 0"

    # The card's point x,y lies at 100+x,100+y on the screen. The window shows a moment after the stack opened.
    wait_until prints 00A000 color_at 380 260 || fail "at scale $scale the untouched picture is $(color_at 380 260)"
    wait_until prints 00A000 color_at 130 290 || fail "at scale $scale the picture's corner is $(color_at 130 290)"
    wait_until prints FF0000 color_at 170 120 || fail "at scale $scale the stroke is $(color_at 170 120)"
    wait_until prints FF0000 color_at 300 240 || fail "at scale $scale the polygon is $(color_at 300 240)"
    screenshot root "$pictures/painted_image_$scale.png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
    wait_until window_gone
done
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
