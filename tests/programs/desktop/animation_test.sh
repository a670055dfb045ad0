#!/usr/bin/env bash
# An animated GIF goes through its frames in a real window: the middle of the window changes colour as it runs.
#
#     animation_test.sh program
source "$(dirname "$0")/desktop.sh"

export ANIMATION_FILE="$work/frames.gif"
start_desktop
start_stack tests/programs/desktop/stacks/animation.kiv
wait_for_window Animation || finish
expect_events "opened 3"

# The image's middle lies at 200,200 on the screen. Look often enough to see each of the three colours.
colors=""
for _ in $(seq 1 30); do
    screenshot root -crop 1x1+200+200 "$work/pixel.png" 2>/dev/null
    color=$(convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null)
    [[ $colors == *"$color"* ]] || colors+="$color "
    sleep 0.05
done
for wanted in FF0000 00FF00 0000FF; do
    [[ $colors == *"$wanted"* ]] || fail "the frame of $wanted never shows; seen: $colors"
done
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
