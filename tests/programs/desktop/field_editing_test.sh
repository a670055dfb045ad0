#!/usr/bin/env bash
# Editing a field in a real window with the mouse and the keys: a click places the caret, a drag and a double click
# select, a selection dragged elsewhere moves there, the arrows move by line keeping the column and by word, typing
# goes in at the caret and undo takes it back, a dead key composes an accented letter, Shift and three clicks
# select, the middle button pastes, and both the primary selection and the clipboard hold what was selected; in a
# list, clicks with and without Shift and Ctrl hilite lines and Shift with the arrows grows the hilite, and in a list
# that arms its lines the pointer hilites them.
#
#     field_editing_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
# The international layout has dead keys, and so has a dead acute of its own to press.
setxkbmap -layout us -variant intl
start_stack tests/programs/desktop/stacks/field_editing.kiv
wait_for_window "Field editing" || finish
wait_for_line opened
wait_for_focus

# "word N left,top,right,bottom" for the first three words, on the card, which is the inside of the window.
rect_of() {
    grep "^$1 " "$log" | head -n 1 | cut -d' ' -f3-
}
IFS=, read -r alpha_left alpha_top alpha_right alpha_bottom <<<"$(rect_of "word 1")"
IFS=, read -r beta_left _ beta_right _ <<<"$(rect_of "word 2")"
IFS=, read -r gamma_left _ gamma_right _ <<<"$(rect_of "word 3")"
middle=$(((alpha_top + alpha_bottom) / 2))
checked=$(grep -c '' "$log")

xdotool mousemove --window "$window" $(((gamma_left + gamma_right) / 2)) $middle click --repeat 2 --delay 80 1
# The first click places the caret, the second takes the word.
expect_events "sel char 15 to 14 of field 1" "sel char 12 to 16 of field 1"

# The selected word dragged to the start of the line moves there, and undo puts it back. The press waits long enough
# not to count as a third click.
sleep 0.6
xdotool mousemove --window "$window" $(((gamma_left + gamma_right) / 2)) $middle mousedown 1
for x in $((gamma_left + 4)) $((beta_right)) $((beta_left)) $((alpha_right)) $((alpha_left + 1)); do
    xdotool mousemove --window "$window" "$x" $middle
    sleep 0.1
done
xdotool mouseup 1
wait_until grep -q "^text gammaalpha beta /second line here" "$log" || fail "the drag did not move the word: $(tr '\n' '|' <"$log")"
xdotool key ctrl+z
wait_until grep -q "^state alpha beta gamma/second line here|char 12 to 16 of field 1" "$log" ||
    fail "undo did not put the word back: $(tr '\n' '|' <"$log")"
checked=$(grep -c '' "$log")

# A drag from the start of the first word to the end of the second selects both, and offers them as the primary
# selection.
xdotool mousemove --window "$window" $((alpha_left + 1)) $middle mousedown 1
xdotool mousemove --window "$window" $(((beta_left + beta_right) / 2)) $middle
xdotool mousemove --window "$window" $((beta_right - 1)) $middle mouseup 1
expect_events "sel char 1 to 10 of field 1"
wait_until prints "alpha beta" xclip -o -selection primary || fail "primary: $(xclip -o -selection primary)"
xdotool key ctrl+c
expect_events "state alpha beta gamma/second line here|char 1 to 10 of field 1"
wait_until prints "alpha beta" xclip -o -selection clipboard ||
    fail "clipboard: $(xclip -o -selection clipboard)"

# A click just inside the second word puts the caret before it.
xdotool mousemove --window "$window" $((beta_left + 1)) $middle click 1
expect_events "sel char 7 to 6 of field 1"
screenshot "$window" "$work/caret.png"

# Down goes to the second line, and up comes back to the column where it started.
xdotool key Down
# The key's release reports last.
wait_until grep -q "^state .*|char 2[0-9] to" "$log" || fail "down did not reach the second line"
checked=$(grep -c '' "$log")
xdotool key Up
expect_events "sel char 7 to 6 of field 1" "state alpha beta gamma/second line here|char 7 to 6 of field 1"

xdotool key alt+Right
expect_events "sel char 11 to 10 of field 1" "state alpha beta gamma/second line here|char 11 to 10 of field 1"
xdotool key ctrl+Right
expect_events "sel char 17 to 16 of field 1" "state alpha beta gamma/second line here|char 17 to 16 of field 1"

xdotool type --delay 50 "xy"
expect_events "text alpha beta gammax/second line here" "state alpha beta gammax/second line here|char 18 to 17 of field 1" \
    "text alpha beta gammaxy/second line here" "state alpha beta gammaxy/second line here|char 19 to 18 of field 1"
xdotool key ctrl+z
expect_events "text alpha beta gamma/second line here" "state alpha beta gamma/second line here|char 17 to 16 of field 1"

# A dead acute and an e give one composed letter.
xdotool key --delay 80 dead_acute
sleep 0.3
screenshot "$window" "$work/preedit.png"
xdotool key e
wait_until grep -q "^state alpha beta gammaé/" "$log" || fail "no composed letter: $(tr '\n' '|' <"$log")"

shift_left() { xdotool key shift+Left; }
shift_left
shift_left
wait_until grep -q "^state alpha beta gammaé/second line here|char 16 to 17 of field 1" "$log" ||
    fail "shift-left did not select back: $(tr '\n' '|' <"$log")"
screenshot "$window" "$work/selection.png"
checked=$(grep -c '' "$log")

# Shift and a click take the selection on to the point clicked, from where it began.
xdotool mousemove --window "$window" $((alpha_left + 1)) $middle click 1
xdotool keydown shift mousemove --window "$window" $((beta_left + 1)) $middle click 1 keyup shift
expect_events "sel char 1 to 0 of field 1" "sel char 1 to 6 of field 1"

# Three clicks take the whole line with its return. The pause keeps the first of them from continuing the click
# before, which would make it a fourth click that puts the caret back.
sleep 0.6
xdotool mousemove --window "$window" $((beta_left + 4)) $middle click --repeat 3 --delay 80 1
wait_until grep -q "^sel char 1 to 18 of field 1" "$log" || fail "three clicks did not take the line: $(tr '\n' '|' <"$log")"
checked=$(grep -c '' "$log")

# The middle button types the primary selection where it is pressed; a key then reports the text.
printf 'mid' | xclip -selection primary
wait_until prints mid xclip -o -selection primary || fail "xclip did not take the primary selection"
# Events are handled in the order they came, so the key reports the text after the paste.
xdotool mousemove --window "$window" $((alpha_left + 1)) $middle click 2
xdotool key End
wait_until grep -q "^state midalpha" "$log" || fail "the middle button did not paste: $(tr '\n' '|' <"$log")"
checked=$(grep -c '' "$log")

# In a list of several separate hilites, a click takes one line, Shift and a click the lines between, and Ctrl and a
# click adds or takes away one.
item_y() {
    local top bottom
    IFS=, read -r _ top _ bottom <<<"$(rect_of "item $1")"
    echo $(((top + bottom) / 2))
}
xdotool mousemove --window "$window" 60 "$(item_y 1)" click 1
expect_events "hilited 1"
xdotool keydown shift mousemove --window "$window" 60 "$(item_y 3)" click 1 keyup shift
expect_events "hilited 1,2,3"
xdotool keydown ctrl mousemove --window "$window" 60 "$(item_y 2)" click 1 keyup ctrl
expect_events "hilited 1,3"
# Shift and the arrows grow and shrink the hilite from the line clicked.
xdotool mousemove --window "$window" 60 "$(item_y 1)" click 1
expect_events "hilited 1"
last_hilite() { grep '^hilited' "$log" | tail -n 1; }
xdotool key shift+Down shift+Down
wait_until prints "hilited 1,2,3" last_hilite || fail "shift-down did not grow the hilite: $(last_hilite)"
xdotool key shift+Up
wait_until prints "hilited 1,2" last_hilite || fail "shift-up did not shrink the hilite: $(last_hilite)"
checked=$(grep -c '' "$log")

# In a list that arms its lines, the line under the pointer is hilited as the pointer moves, with no click.
armed_y() {
    local top bottom
    IFS=, read -r _ top _ bottom <<<"$(rect_of "armed $1")"
    echo $(((top + bottom) / 2))
}
xdotool mousemove --window "$window" 60 "$(armed_y 2)"
wait_until grep -q "^arming 2$" "$log" || fail "the pointer did not arm the second line: $(tr '\n' '|' <"$log")"
xdotool mousemove --window "$window" 60 "$(armed_y 1)"
wait_until grep -q "^arming 1$" "$log" || fail "the pointer did not arm the first line: $(tr '\n' '|' <"$log")"
# In a toggling list that takes several hilites, a click on a line that is not hilited adds it to the others.
toggled_y() {
    local top bottom
    IFS=, read -r _ top _ bottom <<<"$(rect_of "toggled $1")"
    echo $(((top + bottom) / 2))
}
last_toggled() { grep '^toggled [0-9,]*$' "$log" | tail -n 1; }
xdotool mousemove --window "$window" 60 "$(toggled_y 1)" click 1
wait_until prints "toggled 1" last_toggled || fail "a click did not hilite the first line: $(last_toggled)"
xdotool mousemove --window "$window" 60 "$(toggled_y 3)" click 1
wait_until prints "toggled 1,3" last_toggled || fail "a click did not add the third line: $(last_toggled)"
xdotool mousemove --window "$window" 60 "$(toggled_y 1)" click 1
wait_until prints "toggled 3" last_toggled || fail "a click did not take the first line away: $(last_toggled)"

if [[ -n ${FIELD_EDITING_PICTURES:-} ]]; then
    cp "$work/caret.png" "$work/preedit.png" "$work/selection.png" "$FIELD_EDITING_PICTURES"
fi

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
