#!/usr/bin/env bash
# The drawing of the README in a real window: the sun shows in its colours, the ball and the sails move, and closing
# the window ends the program.
#
#     drawing_test.sh program
source "$(dirname "$0")/desktop.sh"

pixel_at() {
    screenshot root -crop "1x1+$1+$2" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

# A digest of the part of the window where the ball bounces and the sails turn.
moving_part() {
    screenshot root -crop 400x160+240+240 "$work/part.png" 2>/dev/null
    convert "$work/part.png" rgb:- | md5sum
}

start_desktop
start_stack examples/drawing.kiv
wait_for_window Drawing || finish

# The card's inside starts at 200,150 on the screen; the sun's middle is at 70,70 on the card.
sun_is_drawn() {
    [[ $(pixel_at 270 220) == FFD23F ]]
}
wait_until sun_is_drawn || fail "the sun's middle is $(pixel_at 270 220), not FFD23F"
[[ $(pixel_at 300 180) == BFE3F7 ]] || fail "the sky is $(pixel_at 300 180), not BFE3F7"

first=$(moving_part)
has_moved() {
    [[ $(moving_part) != "$first" ]]
}
wait_until has_moved || fail "nothing moved"

# Closing the window cancels the timer, so nothing is left to keep the program running.
close_window
# A sanitized program checks all of its memory for leaks as it exits, which on a busy machine takes longer than the
# other waits allow; a program that goes on still fails after two minutes.
for ((tries = 0; tries < 1200; ++tries)); do
    program_has_ended && break
    sleep 0.1
done
program_has_ended || fail "the program went on after its window closed"
[[ -s $log ]] && fail "the stack reported: $(cat "$log")"
finish
