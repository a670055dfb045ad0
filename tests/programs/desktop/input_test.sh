#!/usr/bin/env bash
# Clicks, double clicks, moves, typing, the wheel, resizing, moving, minimising and closing a window give the card its
# messages, in order.
#
#     input_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/input.kiv
wait_for_window Input || finish
# Giving the stack its rectangle before it opens resizes its card.
expect_events "resizeStack 400,300,256,256" opened

# The card's coordinates start at the top left of the window's inside, which is at 100,100.
xdotool mousemove 300 250
wait_for_line "mouseMove 200,150"

xdotool click 1
expect_events "mouseDown 1" "mouseUp 1"
xdotool click 3
expect_events "mouseDown 3" "mouseUp 3"
xdotool click --repeat 2 --delay 50 1
expect_events "mouseDown 1" "mouseUp 1" "mouseDoubleDown 1" "mouseDoubleUp 1"
# A second click after the double-click time is a click of its own.
sleep 0.6
xdotool click 1
expect_events "mouseDown 1" "mouseUp 1"

# A press that ends outside the window is released, not clicked; it comes after the double-click time.
sleep 0.6
xdotool mousedown 1 mousemove 700 600 sleep 0.1 mouseup 1 mousemove 300 250
expect_events "mouseDown 1" "mouseRelease 1"

xdotool type --delay 50 "aZ"
expect_events "rawKeyDown 97" "keyDown a" "rawKeyUp 97" "rawKeyDown 90" "keyDown Z" "rawKeyUp 90"
xdotool key Return
expect_events "rawKeyDown 65293" "returnKey" "rawKeyUp 65293"

# The wheel arrives as keys, with no release.
xdotool click 4
expect_events "rawKeyDown 65309"
xdotool click 5
expect_events "rawKeyDown 65308"

xdotool windowsize "$window" 350 250
expect_events "resizeStack 350,250,400,300"
xdotool windowmove "$window" 150 140
wait_until grep -q "^moveStack" "$log" || fail "no moveStack after a move"
grep -q "^moveStack" "$log" && expect_events "$(grep "^moveStack" "$log" | head -n 1)"

# Dragged by its title bar, the window reports where it has got to while the button is still held.
moves_before=$(grep -c "^moveStack" "$log")
content_top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y:/{print $4}')
content_left=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/{print $4}')
xdotool mousemove $((content_left + 120)) $((content_top - 8)) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove $((content_left + 120 + 10 * step)) $((content_top - 8))
    sleep 0.1
done
moved_while_held() { (($(grep -c "^moveStack" "$log") > moves_before)); }
wait_until moved_while_held || fail "no moveStack while the window was dragged by its title bar"
xdotool mouseup 1
wait_until grep -q "^moveStack $((content_left + 40))," "$log" || fail "no moveStack where the drag ended"
checked=$(grep -c '' "$log")

xdotool windowminimize --sync "$window"
expect_events iconifyStack
wmctrl -i -a "$window"
expect_events uniconifyStack

# As the close box of the title bar does.
wmctrl -i -c "$window"
expect_events closeStackRequest closeStack
# With its last window closed and nothing pending, the program ends.
wait_until program_has_ended || fail "the program goes on after its last window closed"
wait "$program_pid" || fail "the program ended with status $?"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
