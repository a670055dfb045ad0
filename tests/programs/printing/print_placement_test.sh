#!/usr/bin/env bash
# Where the words of a card are printed, as pdftotext finds them: a card printed alone, or as one of a number of cards,
# is printed as its window shows it, below the menu bar that the stack scrolls out of the top of its window; and an
# area of a card printed into a rectangle of the page is scaled to fill it.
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
   quit 0
end startUp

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

((failures == 0))
