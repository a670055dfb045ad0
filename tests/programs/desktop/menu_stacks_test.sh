#!/usr/bin/env bash
# A stack shown as a pulldown menu that sets its own rectangle while it shows stays below its button, with the new
# size, and takes the new height as its only one.
#
#     menu_stacks_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/menu_stacks.kiv
wait_for_window "Menu stacks" || finish
wait_for_line ready
activate_window

# The window's card starts at 100,100 of the screen, and the button's bottom left corner at 20,64 of the card.
xdotool mousemove --window "$window" 50 54 mousedown 1
wait_for_line "menu 120,164,270,224 60 60"
xdotool mouseup 1
finish
