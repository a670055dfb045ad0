#!/usr/bin/env bash
# Resting the pointer on a control with a tooltip shows it in a small window below the pointer after the tooltip
# delay; moving off the control or clicking hides it.
#
#     tooltip_test.sh program
source "$(dirname "$0")/desktop.sh"

# The geometry of the tooltip's window, as "WIDTHxHEIGHT+X+Y", or nothing when none is shown.
tooltip_geometry() {
    local id
    id=$(window_named "Tool Tip")
    [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *-geometry \([0-9x+]*\).*/\1/p'
}

has_tooltip() {
    [[ -n $(tooltip_geometry) ]]
}

has_no_tooltip() {
    ! has_tooltip
}

start_desktop
start_stack tests/programs/desktop/stacks/tooltips.kiv
wait_for_window Tooltips || finish
wait_for_line ready

# The window's content starts at 100,100 on the screen.
# The stack's delay is 600 milliseconds. A look that a busy machine ends later than that tells nothing either way.
moved=$(date +%s%N)
xdotool mousemove --window "$window" 60 35
sleep 0.15
if has_tooltip && (($(date +%s%N) - moved < 600000000)); then
    fail "the tooltip showed before its delay"
fi
wait_until has_tooltip || fail "no tooltip over the button"
[[ -n ${TOOLTIP_PICTURES:-} ]] && screenshot root -crop 300x150+100+100 "$TOOLTIP_PICTURES/one_line.png"
IFS='x+' read -r width height x y <<<"$(tooltip_geometry)"
# Its top-left lies just below the pointer's 16 pixels.
((x == 160 && y >= 151 && y <= 153)) || fail "the tooltip is at $x,$y, not below the pointer at 160,135"
one_line_height=$height

# Another control's tooltip replaces it at once; two lines are one line height taller.
has_two_lines() {
    [[ $(tooltip_geometry) == *+211 || $(tooltip_geometry) == *+212 || $(tooltip_geometry) == *+213 ]]
}
xdotool mousemove --window "$window" 60 95
wait_until has_two_lines || fail "the second button's tooltip did not replace the first: $(tooltip_geometry)"
[[ -n ${TOOLTIP_PICTURES:-} ]] && screenshot root -crop 300x150+100+100 "$TOOLTIP_PICTURES/two_lines.png"
IFS='x+' read -r two_width two_height x y <<<"$(tooltip_geometry)"
((two_height > one_line_height && two_height < 2 * one_line_height)) ||
    fail "a two-line tooltip is $two_height high against $one_line_height for one line"
((two_width > width)) || fail "the longer line did not widen the tooltip: $two_width against $width"

# Moving onto a control without a tooltip hides it.
xdotool mousemove --window "$window" 250 60
wait_until has_no_tooltip || fail "the tooltip stayed over a field without one"

# A click hides it too, and it does not come back while the pointer rests there.
xdotool mousemove --window "$window" 60 30
wait_until has_tooltip || fail "no tooltip over the button the second time"
xdotool click 1
wait_for_line "clicked Save"
wait_until has_no_tooltip || fail "the tooltip stayed after a click"
sleep 1
has_tooltip && fail "the tooltip came back after the click"
# With a delay of 0 a tooltip never opens.
xdotool mousemove --window "$window" 250 60 key x
wait_for_line "delay 0"
xdotool mousemove --window "$window" 60 95
sleep 1
has_tooltip && fail "a tooltip opened with a delay of 0"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
