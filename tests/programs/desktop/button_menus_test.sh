#!/usr/bin/env bash
# Menu buttons in a window: an option menu opens over its button with the choice hilited before the mouse moves, and a
# click outside it closes it with "mouseRelease"; a pulldown stays open after a click, and a second click closes it; a
# combo box takes typing and chooses from its list by mouse and by key; a choice in a cascade of a pulldown arrives as
# one "menuPick" with its path, as often as the menu shows, and the arrow keys go into a submenu and out of it; the
# mouse and the arrow keys go from one open pulldown to the next, and a menu that a key opens starts at its first item;
# tabs are chosen by a click and by the arrow keys.
#
#     button_menus_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/button_menus.kiv
wait_for_window "Button menus" || finish
expect_events ready
sleep 0.5

windows_of_program() {
    search_windows --pid "$program_pid"
}
menu_window() {
    windows_of_program | grep -vx "$window" | head -n 1
}
has_menu() {
    [[ -n $(menu_window) ]]
}
has_no_menu() {
    [[ -z $(menu_window) ]]
}
pixel() {
    pixel_of "$1" "$2" "$3"
}
width_of() {
    xwininfo -id "$1" | awk '/Width:/{print $2}'
}

# The option menu: held open by the press, it covers the button but for its arrows, and its first item, under the
# mouse, shows the accent colour at once.
xdotool mousemove --window "$window" 200 32 mousedown 1
wait_until has_menu || fail "the option menu did not open"
menu=$(menu_window)
shows_choice_hilited() {
    [[ $(pixel "$menu" 8 10) != "$(pixel "$menu" 8 32)" ]]
}
wait_until shows_choice_hilited || fail "the chosen item is $(pixel "$menu" 8 10) as the others are, not hilited"
[[ -n ${BUTTON_MENUS_PICTURE:-} ]] && screenshot root "$BUTTON_MENUS_PICTURE"
(($(width_of "$menu") >= 160 - 24 - 4)) || fail "the option menu is $(width_of "$menu") wide"
xdotool mousemove --window "$window" 200 56 sleep 0.3 mouseup 1
expect_events "Opt pick Medium "
wait_until has_no_menu
# A quick click leaves it open, and a click outside it then closes it as a click that chose nothing. (Where the last
# click began, it would be a double click.)
xdotool mousemove --window "$window" 210 32 click 1
wait_until has_menu || fail "the option menu did not stay open after a quick click"
xdotool mousemove --window "$window" 330 240 sleep 0.3 click 1
expect_events "Opt release 1"
wait_until has_no_menu

# A pulldown stays open after a click, and a second click closes it as a click on the button.
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 40 32 click 1
expect_events "Pull up 1"
wait_until has_no_menu

# A choice from the pulldown, and then one in a cascade of it: its item, then the item of its submenu, which shows
# each time the menu does.
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 60 56 sleep 0.4 click 1
expect_events "Pull pick Open "
wait_until has_no_menu
xdotool mousemove --window "$window" 40 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 60 79 sleep 0.4 mousemove --window "$window" 110 79 sleep 0.4
xdotool mousemove --window "$window" 130 80 sleep 0.4 click 1
expect_events "Pull pick Export|PDF "
wait_until has_no_menu

# Right goes on to the next pulldown, and stays there although the mouse rests on the first.
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool key Right
sleep 0.5
xdotool key Return
expect_events "Edit pick Cut "
wait_until has_no_menu

# The keys go into a submenu and out of it: Right opens it and Return chooses in it; Left closes it and the keys go on
# in the menu above; Right in it goes on to the next pulldown.
xdotool mousemove --window "$window" 40 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool key Down Right
sleep 0.3
xdotool key Down Return
expect_events "Pull pick Export|PNG "
wait_until has_no_menu
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool key Down Right
sleep 0.3
xdotool key Left Down Return
expect_events "Pull pick Quit "
wait_until has_no_menu
xdotool mousemove --window "$window" 40 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool key Down Right
sleep 0.3
xdotool key Right
sleep 0.5
xdotool key Return
expect_events "Edit pick Cut "
wait_until has_no_menu

# A pulldown opened by a click stays open, and the mouse, moved over the other pulldown with no button held, takes the
# menu there: its first item is under the mouse just below it.
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 150 60 sleep 0.2 mousemove --window "$window" 270 82 sleep 0.4
xdotool mousemove --window "$window" 270 104 sleep 0.4 click 1
expect_events "Edit pick Cut "
wait_until has_no_menu
# The pulldown that the mouse took the menu to is pressed, as under a press of its own: a click on it is the release of
# that press, and leaves the menu open; the next click closes it as a click on the button. (Where the last click
# began, it would be a double click.)
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 150 60 sleep 0.2 mousemove --window "$window" 270 82 sleep 0.4 click 1
xdotool mousemove --window "$window" 250 82 click 1
expect_events "Edit up 1"
wait_until has_no_menu
# Closed by a key, that pulldown is pressed no longer: the next click on it opens its menu, which stays open, and a
# second click closes it as a click on the button.
xdotool mousemove --window "$window" 60 32 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 150 60 sleep 0.2 mousemove --window "$window" 270 82 sleep 0.4
xdotool key Escape
wait_until has_no_menu
xdotool click 1
wait_until has_menu || fail "a click on the pulldown that the mouse took the menu to did not open it"
xdotool mousemove --window "$window" 290 82 click 1
expect_events "Edit up 1"
wait_until has_no_menu
# Alt and its mnemonic open it again right after a choice by the mouse, which rests over the second item: the menu
# starts at its first item all the same, and Down goes on to the second.
xdotool mousemove --window "$window" 250 82 click 1
wait_until has_menu || fail "the pulldown did not open"
xdotool mousemove --window "$window" 270 126 sleep 0.4 click 1
expect_events "Edit pick Copy "
wait_until has_no_menu
xdotool key alt+e
wait_until has_menu || fail "Alt-E did not open the pulldown"
xdotool key Down Return
expect_events "Edit pick Copy "
wait_until has_no_menu

# The combo box: the arrow opens its list, and a line of it chooses.
xdotool mousemove --window "$window" 190 82 click 1
wait_until has_menu || fail "the list of the combo box did not open"
xdotool mousemove --window "$window" 60 118 sleep 0.4 click 1
expect_events "Combo pick Green "
wait_until has_no_menu
# Typing goes into it at the end of the text, and Return is the button's.
xdotool mousemove --window "$window" 190 82 sleep 0.1 mousemove --window "$window" 150 82 click 1
sleep 0.3
xdotool type "ish"
xdotool key Return
expect_events "Combo typed true"
# Down opens the list, the arrows move in it and Return chooses.
xdotool key Down
wait_until has_menu || fail "Down did not open the list"
xdotool key Down Down Return
expect_events "Combo pick Blue "
wait_until has_no_menu

# Tabs: a click, then Tab to them and the arrow keys, which pass over the disabled tab.
xdotool mousemove --window "$window" 100 130 click 1
expect_events "Tabs pick Two One" "Tabs up 1"
xdotool mousemove --window "$window" 190 82 sleep 0.1 mousemove --window "$window" 150 82 click 1
sleep 0.3
xdotool key Tab Right
expect_events "Tabs pick Four Two"
xdotool key Left Left
expect_events "Tabs pick Two Four" "Tabs pick One Two"

# The option menu by key: Shift-Tab back to it, Down opens it, the arrows move and Return chooses.
xdotool key shift+Tab shift+Tab Down
wait_until has_menu || fail "Down did not open the option menu"
xdotool key Down Return
expect_events "Opt pick Large "
wait_until has_no_menu

grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
