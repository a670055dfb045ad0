#!/usr/bin/env bash
# A widget made from its text form pops up in a window of its own, of the size it prefers, below the button that asked
# for it: a click on it closes it with its result, and a click beside it closes it with none.
#
#     popup_widget_test.sh program
source "$(dirname "$0")/desktop.sh"

export CHOOSER_MODULE=$work/chooser.vxm
"$(dirname "$program")/vexel-assemble" tests/programs/desktop/widgets/chooser.vxa "$CHOOSER_MODULE" ||
    { fail "vexel-assemble failed"; finish; }
start_desktop
start_stack tests/programs/desktop/stacks/chooser.kiv
wait_for_window Chooser || finish
wait_for_line ready
main=$window

xdotool mousemove --window "$main" 60 35 click 1
wait_for_window "Popup Widget" || finish
popup=$window
eval "$(xdotool getwindowgeometry --shell "$popup")"
[[ $WIDTH == 120 && $HEIGHT == 60 ]] || fail "the popup is $WIDTH by $HEIGHT"
# The card's inside is at 100,100 of the screen, so its point 20,60 is at 120,160.
[[ $X == 120 && $Y == 160 ]] || fail "the popup is at $X,$Y"
green_face() {
    screenshot "$popup" "$work/popup.png" 2>/dev/null &&
        [[ $(convert "$work/popup.png" -format '%[pixel:p{60,30}]' info:) == "srgb(0,255,0)" ]]
}
wait_until green_face || fail "the popup's face is not the widget's green"
xdotool mousemove --window "$popup" 60 30 click 1
wait_for_line "answer picked/"

# Beside the popup, a press ends it with nothing.
sleep 0.4
xdotool mousemove --window "$main" 60 35 click 1
wait_for_window "Popup Widget" || finish
xdotool mousemove --window "$main" 250 150 click 1
wait_for_line "answer /Cancel"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
