#!/usr/bin/env bash
# The native button external over a real window: a button shows only once it is made visible, its touches come to
# the object that made it as messages with its name (down, then up inside or outside; a double click adds a repeat),
# and deleting it takes it off the window.
#
#     native_buttons_test.sh program
source "$(dirname "$0")/desktop.sh"

# The share of dark pixels where the button stands: its title's letters, when it shows.
ink() {
    screenshot "$window" "$work/shot.png"
    convert "$work/shot.png" -crop 140x40+30+25 -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:
}
has_ink() { awk -v v="$(ink)" 'BEGIN { exit !(v > 0.02) }'; }
has_no_ink() { awk -v v="$(ink)" 'BEGIN { exit !(v < 0.001) }'; }
# The touch messages in the order they came, on one line.
touches() { grep -E '^(down|repeat|inside|outside) ' "$log" | tr '\n' '|'; }
touched() { [[ $(touches) == "$1" ]]; }

start_desktop
start_stack tests/programs/desktop/stacks/native_buttons.kiv
# The stack made to be saved opens a window of its own, which goes when that stack is deleted; the window to look at
# is the one of the stack opened from the file, which says "made" once it is open.
wait_for_line made
wait_for_window "Buttons \\*" || finish
wait_until is_shown "$window" || fail "the window \"Buttons *\" did not stay on the screen"
# The handler that shows the button writes its line before the button can be drawn: while no line is written after
# the picture is taken, the picture is of a button that is not yet visible.
no_ink_before_shown() { has_no_ink || logged "shown true"; }
no_ink_before_shown || fail "the button shows before it is made visible: $(ink)"
wait_for_line "shown true"
wait_until has_ink || fail "the button does not show: $(ink)"
[[ -n ${BUTTONS_SNAPSHOT-} ]] && cp "$work/shot.png" "$BUTTONS_SNAPSHOT"

xdotool mousemove --window "$window" 100 45 click 1
wait_until touched "down Préss|inside Préss|" || fail "a click sent $(touches)"
# Each touch comes after the time of a double click has gone.
sleep 1
xdotool mousemove --window "$window" 100 45 mousedown 1 mousemove --window "$window" 250 150 sleep 0.2 mouseup 1
wait_until touched "down Préss|inside Préss|down Préss|outside Préss|" || fail "a drag out sent $(touches)"
sleep 1
xdotool mousemove --window "$window" 100 45 click --repeat 2 --delay 80 1
wait_until touched "down Préss|inside Préss|down Préss|outside Préss|down Préss|inside Préss|down Préss|repeat Préss|inside Préss|" ||
    fail "a double click sent $(touches)"
wait_for_line deleted
wait_until has_no_ink || fail "the deleted button still shows: $(ink)"
grep -q "CRITICAL" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
