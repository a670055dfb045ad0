#!/usr/bin/env bash
# A stack's menu bar on a display: the window shows its group's pulldown buttons as a bar above the card, and each
# choice, by the mouse in a menu, a cascade or by an accelerator with Ctrl, sends one "menuPick" to its button. The
# bar is part of the frame; the card keeps its size and is scrolled up until the group lies above the window, which
# loses that much height.
#
#     menubar_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/menubar.kiv
wait_for_window Menus || finish
wait_until has_events 1
ready=$(head -n 1 "$log")
read -r _ name buttons card_width card_height scroll group_bottom stack_height <<<"$ready"
[[ "$name $buttons $card_width $card_height" == "Bar 2 320 240" ]] || fail "the stack opened as: $ready"
((scroll == group_bottom && scroll >= 20 && stack_height == 240 - scroll)) ||
    fail "the group is not scrolled out of the window: $ready"
expect_events "$ready"
[[ -n ${MENUBAR_PICTURE:-} ]] && screenshot root "$MENUBAR_PICTURE"

# The window's inside is the visible part of the card with the bar above it.
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/{print $2}' <<<"$geometry")
height=$(awk '/Height:/{print $2}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/{print $4}' <<<"$geometry")
bar=$((height - stack_height))
((width == 320 && bar > 10 && bar < 60 && top + bar == 100)) ||
    fail "the window is $width by $height at $top, not a bar above 320 by $stack_height at 100"

choose() {
    local x=$1 y=$2
    shift 2
    xdotool mousemove --window "$window" 20 $((bar / 2)) click 1
    sleep 0.5
    for point in "$@"; do
        xdotool mousemove --window "$window" $point
        sleep 0.5
    done
    xdotool mousemove --window "$window" "$x" "$y" click 1
}

row() {
    echo $((bar + 12 + 25 * $1))
}

# A plain item, then a disabled one, which sends nothing, and a checked one.
choose 40 "$(row 0)"
expect_events "File pick New"
choose 40 "$(row 1)"
xdotool key Escape
choose 40 "$(row 3)"
expect_events "File pick Wrap" "rect 100,100,420,$((100 + stack_height))"
# An item in a cascade reports its path.
choose 220 "$(row 2)" "40 $(row 2)" "220 $(row 2)"
expect_events "File pick Export|Picture"
# Where the group's buttons were, a click reaches the card below them.
xdotool mousemove --window "$window" 30 $((bar + 5)) click 1
expect_events "mouseUp card $((scroll + 5))"
# Accelerators reach the menus with Ctrl, one choice each.
xdotool key ctrl+z
expect_events "Edit pick Undo"
xdotool key ctrl+p
expect_events "File pick Export|Picture"
# Hiding the bar leaves the card as it was.
xdotool key ctrl+h
expect_events "Edit pick Hide bar"
inside_height() {
    xwininfo -id "$window" | awk '/Height:/{print $2}'
}
wait_until prints "$stack_height" inside_height || fail "the window is $(inside_height) high without its bar"
# Without a menu bar group the whole card shows again.
xdotool key ctrl+d
expect_events "Edit pick Drop bar" "dropped 0 240 240"
wait_until prints 240 inside_height || fail "the window is $(inside_height) high without a menu bar group"
sleep 0.5
[[ $(grep -c "pick" "$log") == 7 ]] || fail "more choices than asked for: $(tr '\n' '|' <"$log")"
# With no Quit item, Ctrl-Q asks the program to quit, and it does.
xdotool key ctrl+q
expect_events shutDownRequest
wait_until program_has_ended || fail "Ctrl-Q did not end the program"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
