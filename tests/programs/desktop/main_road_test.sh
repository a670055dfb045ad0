#!/usr/bin/env bash
# A click on a button in a real window runs its script, which puts text into a field, and the window shows the text.
#
#     main_road_test.sh program
source "$(dirname "$0")/desktop.sh"

# How much of the inside of the field is dark: the share of its pixels below half brightness, from 0 to 1.
dark_share_of_field() {
    screenshot root "$work/screen.png"
    # The field is at 20,70 to 380,110 on a card whose window's inside is at 100,100; its border is left out.
    convert "$work/screen.png" -crop 350x30+125+175 -colorspace gray -threshold 50% -negate -format "%[fx:mean]" info:
}

start_desktop
start_stack tests/programs/desktop/stacks/main_road.kiv
wait_for_window "Main road" || finish
wait_for_line opened

before=$(dark_share_of_field)
xdotool mousemove --window "$window" 70 35 click 1
wait_for_line "put Hello from the button"
# The text is on the screen as soon as the handler has put it, without waiting for the window to be exposed.
after=$(dark_share_of_field)
# The field has the focus, so its caret may be showing: one pixel wide, as tall as a line.
awk -v before="$before" 'BEGIN { exit !(before < 0.003) }' || fail "the empty field shows something: $before"
awk -v after="$after" 'BEGIN { exit !(after > 0.01) }' || fail "the field shows no text after the click: $after"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
