#!/usr/bin/env bash
# The card borders of printing, printed to PDF files: with printCardBorders the printer frames each card in its
# border colour and width, whether the card shows its own border or not; without it no card is framed, not even one
# that shows its own border on the screen. Each page is drawn again by pdftoppm and its edges looked at.
#
#     print_borders_test.sh program
set -u
source "$(dirname "$0")/printed_pdf.sh"
cat >"$scratch/borders.kiv" <<STACK
script "PrintedBorders"
on startUp
   create stack "Borders"
   set the defaultStack to "Borders"
   set the width of stack "Borders" to 300
   set the height of stack "Borders" to 200
   set the backgroundColor of stack "Borders" to "white"
   set the borderColor of stack "Borders" to "red"
   go stack "Borders"
   set the borderWidth of this card to 4
   set the showBorder of this card to true
   create card
   set the borderWidth of this card to 4
   set the showBorder of this card to false
   repeat for each item tBorders in "false,true"
      set the printCardBorders to tBorders
      open printing to pdf "$scratch/" & tBorders & ".pdf"
      print card 1
      print break
      print card 2
      close printing
      if the result is not empty then write "close: " & the result & return to stderr
   end repeat
   quit 0
end startUp
STACK

print_to_pdf "$scratch/borders.kiv" "$scratch/true.pdf"
qpdf --check "$scratch/false.pdf" >/dev/null 2>&1 || fail "qpdf finds the file without borders damaged"

# The colour of a pixel of a page at 72 pixels to the inch, where a point is a pixel.
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
for borders in false true; do
    pdftoppm -r 72 -png "$scratch/$borders.pdf" "$scratch/$borders"
    for page in 1 2; do
        image="$scratch/$borders-$page.png"
        # Each card lies at the margins' corner, 300 by 200: its left edge, its top edge, and inside it.
        left=$(pixel "$image" 73 172) top=$(pixel "$image" 222 74) inside=$(pixel "$image" 222 172)
        expected=$([[ $borders == true ]] && echo red || echo white)
        for edge in "$left" "$top"; do
            [[ $edge == "$expected" || $edge == "srgb(255,0,0)" && $expected == red ||
                $edge == "srgb(255,255,255)" && $expected == white ]] ||
                fail "with printCardBorders $borders, page $page is $edge at the card's edge"
        done
        [[ $inside == white || $inside == "srgb(255,255,255)" ]] ||
            fail "with printCardBorders $borders, page $page is $inside inside the card"
    done
done

((failures == 0))
