#!/usr/bin/env bash
# A stack whose windowShape names an image shows only where that image is opaque, with no frame around it, on a
# screen of one and of two pixels to the point.
#
#     shaped_window_test.sh program [folder for the screenshots]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

# color_at X Y: the colour of the screen at a point, in points of the scale in use.
color_at() {
    screenshot root -crop "1x1+$(($1 * scale))+$(($2 * scale))" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

shape_gone() {
    ! has_window Shaped
}

export SHAPE_FILE=$work/shape.png
convert -size 200x200 xc:none -fill white -draw "circle 100,100 100,2" "$SHAPE_FILE"
start_desktop
for scale in 1 2; do
    GDK_SCALE=$scale start_stack tests/programs/desktop/stacks/shaped.kiv
    checked=0
    wait_for_window Shaped || finish
    expect_events "opened true"

    # The window's inside starts at 100,100: its middle is the card, its corners are the desktop behind it. The
    # desktop shows there before the window does too, so the corners are looked at once the card shows.
    wait_until prints 00A000 color_at 200 200 || fail "at scale $scale the middle of the shape is not the card"
    for corner in "104 104" "296 104" "104 296" "296 296"; do
        wait_until prints 000000 color_at $corner || fail "at scale $scale the corner at $corner is not the desktop"
    done
    screenshot root "$pictures/shaped_window_$scale.png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
    wait_until shape_gone
done
finish
