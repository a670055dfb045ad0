#!/usr/bin/env bash
# Keys typed into a field in a real window: letters go in at the caret, Shift and the arrows select, Ctrl-Z takes
# the typing back, and a field that a script empties on Return takes the next key.
#
#     typing_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/typing.kiv
wait_for_window Typing || finish
expect_events opened
wait_for_focus

xdotool type --delay 50 "abc"
expect_events "state helloa world|" "state helloab world|" "state helloabc world|"
xdotool key --delay 50 shift+Left shift+Left
expect_events "state helloabc world|c" "state helloabc world|bc"
xdotool key --delay 50 Right BackSpace
expect_events "state helloabc world|" "state helloab world|"
# Undo puts back the character and selects it.
xdotool key --delay 50 ctrl+z
expect_events "state helloabc world|c"

xdotool key --delay 50 Return
expect_events "emptied" "state |"
xdotool type --delay 50 "x"
expect_events "state x|"
# A compose sequence types its one character; the letters of the sequence stay out of the field.
xdotool key --delay 80 Multi_key o c
wait_until logged "state x©|" || fail "no composed character: $(tr '\n' '|' <"$log")"
logged "state xo©|" && fail "the letter of the compose sequence was typed as well"
# A character beyond the basic plane is one key, named by its code point rather than by half of it.
xdotool type --delay 80 "😀"
wait_until logged "key 128512" || fail "no key for the character beyond the basic plane: $(tr '\n' '|' <"$log")"
program_has_ended && fail "the program ended after the field was emptied"

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
