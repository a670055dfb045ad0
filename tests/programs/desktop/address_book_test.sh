#!/usr/bin/env bash
# The address book of the README in a real window: its first run makes and saves the book, a new card typed in and
# Ctrl-Q keep it, and the book opens again with it, sorts by name and finds a person.
#
#     address_book_test.sh program
source "$(dirname "$0")/desktop.sh"

export ADDRESS_BOOK_FILE="$work/book.vxs"
start_desktop
start_stack examples/address_book.kiv
wait_for_window "Address book" || finish
first_window=$window
wait_until test -s "$ADDRESS_BOOK_FILE" || fail "the first run saved no book"

activate_window
[[ -n ${ADDRESS_BOOK_PICTURE:-} ]] && screenshot root "$ADDRESS_BOOK_PICTURE"
xdotool key --delay 50 ctrl+n
xdotool type --delay 30 "Zoe Quinn"
xdotool key --delay 50 Tab
xdotool type --delay 30 "555 0100"
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the program; $(input_state)"
wait_until is_gone "$first_window" || fail "the first run's window stayed on the screen"

# The book as the program left it, read by a stack that uses the example's own commands.
"$program" -ui tests/programs/desktop/stacks/address_book_check.kiv 2>"$log" >/dev/null </dev/null
expect_events "opened Ada Byron,Zoe Quinn,Alan Turing,Grace Hopper," \
    "sorted Ada Byron,Alan Turing,Grace Hopper,Zoe Quinn," \
    "found Grace Hopper Card 3 of 4" \
    "not found: \"nobody at all\" is not in the address book." \
    "phone 555 0100"

# A second run opens the saved book in place of making a new one.
start_stack examples/address_book.kiv
wait_for_window "Address book" || finish
activate_window
xdotool key --delay 50 ctrl+q
wait_until program_has_ended || fail "Ctrl-Q did not end the second run; $(input_state)"
grep -q "error" "$log" && fail "the stack failed: $(cat "$log")"
finish
