#!/usr/bin/env bash
# A stack whose windowShape names an image shows only where that image is opaque, with no frame around it.
#
#     shaped_window_test.sh program [folder for the screenshot]
source "$(dirname "$0")/desktop.sh"
pictures=${2:-$work}

color_at() {
    import -window root -crop "1x1+$1+$2" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

export SHAPE_FILE=$work/shape.png
convert -size 200x200 xc:none -fill white -draw "circle 100,100 100,2" "$SHAPE_FILE"
start_desktop
start_stack tests/programs/desktop/stacks/shaped.kiv
wait_for_window Shaped || finish
expect_events "opened true"
sleep 0.5
import -window root "$pictures/shaped_window.png"

# The window's inside starts at 100,100: its middle is the card, its corners are the desktop behind it.
[[ $(color_at 200 200) == 00A000 ]] || fail "the middle of the shape is $(color_at 200 200), not the card"
for corner in "104 104" "296 104" "104 296" "296 296"; do
    [[ $(color_at $corner) == 000000 ]] || fail "the corner at $corner shows $(color_at $corner), not the desktop"
done
finish
