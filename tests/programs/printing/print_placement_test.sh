#!/usr/bin/env bash
# Where the words of a card are printed, as pdftotext finds them: a card printed alone, or as one of a number of cards,
# is printed as its window shows it, below the menu bar that the stack scrolls out of the top of its window; an area
# of a card printed into a rectangle of the page is scaled to fill it; and cards go along rows or down columns.
#
#     print_placement_test.sh program
set -u
program=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/menubar.kiv" <<STACK
script "PrintedBelowTheMenuBar"
on startUp
   create stack "Menus"
   set the defaultStack to "Menus"
   go stack "Menus"
   create field "Words"
   set the rect of it to 20, 100, 300, 140
   put "Below" into field "Words"
   create button "Menu item"
   set the rect of it to 0, 0, 100, 20
   group button "Menu item"
   set the name of the last group to "Bar"
   printTo "whole", "print this card"
   set the editMenus of stack "Menus" to false
   set the menubar of stack "Menus" to "Bar"
   close stack "Menus"
   go stack "Menus"
   write the scroll of stack "Menus" & return to stdout
   printTo "card", "print this card"
   printTo "cards", "print 1 cards"
   -- All the cards of a stack are printed whole.
   printTo "all", "print all cards"
   -- Twice the size.
   printTo "into", "print this card from 0,80 to 200,180 into rect 100,100,500,300"
   -- Small cards go along rows, or down columns.
   makeSmallCards
   printTo "rows", "print all cards"
   set the printRowsFirst to false
   printTo "columns", "print all cards"
   quit 0
end startUp

on makeSmallCards
   create stack "Small"
   set the defaultStack to "Small"
   set the width of stack "Small" to 120
   set the height of stack "Small" to 80
   go stack "Small"
   create field
   set the rect of it to 0, 0, 100, 30
   put "One" into field 1
   create card
   create field
   set the rect of it to 0, 0, 100, 30
   put "Two" into field 1
   go card 1
end makeSmallCards

on printTo pName, pStatement
   open printing to pdf "$scratch/" & pName & ".pdf"
   do pStatement
   close printing
end printTo
STACK

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

scroll=$("$program" -ui "$scratch/menubar.kiv")
((scroll > 0)) || { echo "the menu bar does not scroll out of the window: '$scroll'" >&2; exit 1; }
# The top of the word, in points from the top of the page.
top() {
    pdftotext -bbox "$scratch/$1.pdf" - | sed -n "s/.*yMin=\"\([0-9]*\)\.[0-9]*\".*>$2<.*/\1/p"
}
whole=$(top whole Below)
for name in card cards; do
    [[ $(top "$name" Below) == $((whole - scroll)) ]] || fail "print $name puts the words at $(top "$name" Below), not $((whole - scroll))"
    [[ -z $(top "$name" Menu) ]] || fail "print $name printed the menu bar"
done
[[ $(top all Below) == "$whole" && -n $(top all Menu) ]] || fail "print all cards did not print the whole card"
# The words lie twice as far below the rectangle's top as below the area's; the top margin plays no part.
[[ $(top into Below) == $((100 + 2 * (whole - 72 - 80))) ]] ||
    fail "the area printed into the rectangle puts the words at $(top into Below), not $((100 + 2 * (whole - 72 - 80)))"

# The second card goes beside the first, a gutter of 36 points apart, or below it.
left() {
    pdftotext -bbox "$scratch/$1.pdf" - | sed -n "s/.*xMin=\"\([0-9]*\)\.[0-9]*\".*>$2<.*/\1/p"
}
[[ $(top rows Two) == "$(top rows One)" && $(left rows Two) == $(($(left rows One) + 120 + 36)) ]] ||
    fail "along rows the second card's words are at $(left rows Two),$(top rows Two)"
[[ $(left columns Two) == "$(left columns One)" && $(top columns Two) == $(($(top columns One) + 80 + 36)) ]] ||
    fail "down columns the second card's words are at $(left columns Two),$(top columns Two)"

((failures == 0))
