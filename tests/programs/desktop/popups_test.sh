#!/usr/bin/env bash
# The popup external over a real window: a sheet answers the title of the button clicked, blanks kept, and "Cancel"
# for a click outside; a menu of twenty items shows the first fifteen and answers the one clicked, or its cancel text;
# the activity sheet's Copy puts the text and the link on the clipboard and answers its activity.
#
#     popups_test.sh program
source "$(dirname "$0")/desktop.sh"

# answered N TEXT: the Nth answer that the stack wrote is TEXT.
answered() {
    wait_until test "$(grep -c '^answer:' "$log")" -ge "$1"
    local answer
    answer=$(grep '^answer:' "$log" | sed -n "$1p")
    [[ $answer == "answer:$2" ]] || fail "answer $1 is \"$answer\", not \"answer:$2\""
}

# The pop-ups point at 20,20,120,60 of the card and drop from its bottom left corner; their items stand 25 pixels
# apart from 16 pixels down.
# The pointer rests on an item before the click, as a hand's does, so that the menu has selected it.
item() {
    xdotool mousemove --window "$window" 50 $((60 + 16 + 25 * ($1 - 1)))
    sleep 0.3
    xdotool click 1
}
outside() { xdotool mousemove --window "$window" 350 250 click 1; }

# wait_for_popup LINE: waits for the stack to write LINE, finds the stack's window again (the stack is made, saved and
# opened again from its file, so the first window of that name goes), then waits for a pop-up that has not shown
# before to be drawn: each pop-up is a window of its own, and the one answered last may still show for a moment after
# the next has opened.
seen_popups=()
wait_for_popup() {
    wait_for_line "$1"
    wait_for_window "Pops \\*" || finish
    wait_until new_popup_drawn || fail "no pop-up was drawn after \"$1\""
}

new_popup_drawn() {
    local id
    for id in $(menu_windows); do
        [[ " ${seen_popups[*]} " == *" $id "* ]] && continue
        is_drawn "$id" || continue
        seen_popups+=("$id")
        return 0
    done
    return 1
}

start_desktop
start_stack tests/programs/desktop/stacks/popups.kiv

# The title, the destructive button, then "A" and " B".
wait_for_popup "sheet one"
item 4
answered 1 " B"
wait_for_popup "sheet two"
outside
answered 2 Cancel

wait_for_popup "menu one"
screenshot root "$work/menu.png"
# Below the fifteenth item the screen's own black shows again.
below=$(convert "$work/menu.png" -format '%[hex:p{170,570}]' info:)
[[ $below == 000000* ]] || fail "the menu reaches past its fifteenth item: $below"
item 15
answered 3 I15
wait_for_popup "menu two"
outside
answered 4 "tolvPopMenu: cancel"

# Without a rectangle the activity sheet drops from the bottom left corner of the stack's own, 100,100,500,400.
wait_for_popup "activity"
xdotool mousemove --window "$window" 150 416
sleep 0.3
xdotool click 1
answered 5 copyToPasteboard
copied=$(xclip -o -selection clipboard)
[[ $copied == $'shared text\nhttps://example.org/page' ]] || fail "the clipboard holds \"$copied\""
wait_for_line done
grep -qE "CRITICAL|WARNING" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
