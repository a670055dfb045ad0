#!/usr/bin/env bash
# Menus that are stacks, on a display of 1024 by 768 whose usable area keeps 8 pixels off each edge: a pulldown menu
# that sets its own rectangle while it shows stays below its button, with the new size, and takes the new height as
# its only one; a submenu with no room right of its item opens left of it, and one that the display cuts short keeps
# to its item's row, on whichever side of the item it opens; the key of a mnemonic in such a menu clicks its button.
#
#     menu_stacks_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/menu_stacks.kiv
wait_for_window "Menu stacks" || finish
wait_for_line ready
activate_window

# The card starts at 650,450 of the screen, and the button's bottom left corner at 20,64 of the card.
xdotool mousemove --window "$window" 50 54 mousedown 1
wait_for_line "menu Sized menu 670,514,820,574 60 60"
xdotool mouseup 1
xdotool key Escape

# "Far" drops its menu at 850,490; the item "More" of that menu lies at 850,530 to 1000,550. Its submenu, 200 wide,
# has no room right of it and opens left of it. It is 900 tall, cut to the 752 of the usable height; as the item is
# in the lower half, it ends 2 pixels below the item.
xdotool mousemove --window "$window" 250 30 click 1
wait_for_line "menu Far menu 850,490,1000,590 100 100"
xdotool mousemove 900 535 sleep 0.3 mousemove 910 540 sleep 0.3 click 1
wait_for_line "menu Tall menu 654,30,854,552 522 522"
xdotool key Escape

# "Near" drops its menu at 780,514; the item "Down" lies at 780,554 to 880,574. Its submenu, 60 wide and 900 tall,
# opens right of the item and is cut short like the one above; it too ends 2 pixels below its item.
xdotool mousemove --window "$window" 180 54 click 1
wait_for_line "menu Near menu 780,514,880,614 100 100"
xdotool mousemove 820 560 sleep 0.3 mousemove 830 565 sleep 0.3 click 1
wait_for_line "menu Narrow menu 876,30,936,576 546 546"
xdotool key Escape

# "Keys" drops a menu of two buttons; B clicks the second, as the mouse would, and the menu chooses nothing itself.
xdotool mousemove --window "$window" 50 110 click 1
wait_for_window "Keyed menu" || finish
xdotool key b
wait_for_line "Berry up 1"
wait_until is_gone "$window" || fail "the menu of Keys stayed open"
logged "Keys pick Berry" && fail "the menu of Keys chose Berry itself"
finish
