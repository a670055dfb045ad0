#!/usr/bin/env bash
# A stack that goes in another stack's window takes that window over: one window, the new title, the close messages
# of the stack that gave it up. A stack named as a button's menu opens as a menu window, takes the click, and goes.
#
#     window_takeover_test.sh program
source "$(dirname "$0")/desktop.sh"

windows_of_program() {
    search_windows --pid "$program_pid"
}
window_count() {
    windows_of_program | grep -c ''
}
has_windows() {
    (($(window_count) == $1))
}

start_desktop
start_stack tests/programs/desktop/stacks/window_takeover.kiv
wait_for_window Host || finish
host=$window
wait_for_line ready
sleep 0.5
xdotool mousemove --window "$host" 70 35 click 1
wait_for_window Guest || finish
[[ $window == "$host" ]] || fail "Guest has a window of its own ($window), not the one of Host ($host)"
wait_until has_windows 1 || fail "the program shows $(window_count) windows"
wait_for_line "openStack Guest"
logged "closeStack Host" || fail "Host did not hear closeStack: $(tr '\n' '|' <"$log")"
logged "resizeStack 400 300 200 100" || fail "Guest did not hear its new size: $(tr '\n' '|' <"$log")"
shown="$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
[[ $shown == 400x300 ]] || fail "the window is $shown, not 400x300"

# The card hears that the pointer came into its window.
xdotool mousemove 900 700
sleep 0.3
xdotool mousemove --window "$host" 350 250
wait_for_line "mouseEnter card"

other_window() {
    windows_of_program | grep -vx "$host" | head -n 1
}
has_menu() {
    [[ -n $(other_window) ]]
}
xdotool mousemove --window "$host" 80 32 mousedown 1
wait_until has_menu || fail "the menu stack did not open"
menu=$(other_window)
sleep 0.3
[[ -n ${TAKEOVER_MENU_PICTURE:-} ]] && screenshot root "$TAKEOVER_MENU_PICTURE"
# The second item, in the middle of its row.
xdotool mousemove --window "$menu" 60 45 mouseup 1
wait_for_line "menuPick Green"
wait_until has_windows 1 || fail "the menu stayed open"
has_no_menu() {
    [[ -z $(other_window) ]]
}
# Escape, or a click outside, puts the menu away without a choice. Each click waits out the double-click time.
sleep 0.6
xdotool mousemove --window "$host" 80 32 click 1
wait_until has_menu || fail "the menu stack did not open again"
xdotool key Escape
wait_until has_no_menu || fail "Escape did not close the menu"
sleep 0.6
xdotool mousemove --window "$host" 80 32 click 1
wait_until has_menu || fail "the menu stack did not open a third time"
sleep 0.6
xdotool mousemove --window "$host" 350 250 click 1
wait_until has_no_menu || fail "a click outside did not close the menu"
# A script pops a button's menu up at the mouse.
sleep 0.6
xdotool mousemove --window "$host" 250 32 mousedown 1
wait_until has_menu || fail "popup button showed no menu"
menu=$(other_window)
sleep 0.3
xdotool mousemove --window "$menu" 30 30 mouseup 1
wait_for_line "menuPick Square"
wait_until has_no_menu || fail "the popup menu stayed open"
# A menu taller than the screen is cut to it, and scrolls while the pointer rests at its bottom.
sleep 0.6
xdotool mousemove --window "$host" 80 112 click 1
wait_until has_menu || fail "the tall menu did not open"
menu=$(other_window)
sleep 0.3
height=$(xwininfo -id "$menu" | awk '/Height:/{print $2}')
((height < 768)) || fail "the tall menu is $height high, taller than the screen"
screenshot "$menu" "$work/before.png"
xdotool mousemove --window "$menu" 60 $((height - 4))
sleep 0.5
xdotool mousemove --window "$menu" 60 $((height / 2))
sleep 0.2
screenshot "$menu" "$work/after.png"
[[ -n ${TAKEOVER_SCROLL_PICTURE:-} ]] && cp "$work/after.png" "$TAKEOVER_SCROLL_PICTURE"
differs=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
((${differs%% *} > 0)) || fail "the tall menu did not scroll"
xdotool key Escape
wait_until has_no_menu || fail "Escape did not close the tall menu"
# Closed, the menu has its own height and its items their places again.
sleep 0.6
xdotool mousemove --window "$host" 250 112 click 1
wait_for_line "tall 800 0"
grep -c "^menuPick" "$log" | grep -qx 2 || fail "other choices were made: $(grep '^menuPick' "$log" | tr '\n' '|')"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
