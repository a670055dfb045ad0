#!/usr/bin/env bash
# Three cards printed to a PDF file: qpdf finds the file sound, pdftotext reads the fields' text in order, the link
# and the bookmark are in the document, and each page, drawn again by pdftoppm, shows what a snapshot of its card
# shows, within the rounding of the two renderers.
#
#     print_pdf_test.sh program
set -u
source "$(dirname "$0")/printed_pdf.sh"
cat >"$scratch/cards.kiv" <<STACK
script "PrintedCards"
on startUp
   create stack "Cards"
   set the defaultStack to "Cards"
   set the width of stack "Cards" to 400
   set the height of stack "Cards" to 300
   go stack "Cards"
   makeCard "First words", "DejaVu Sans", "red", "oval"
   create card
   makeCard "Second words", "DejaVu Serif", "blue", "rectangle"
   create card
   makeCard "Third words", "Liberation Mono", "green", "roundrect"
   local tPicture
   export snapshot from graphic 1 of card 1 to tPicture as PNG
   create image "Picture"
   set the text of it to tPicture
   set the topLeft of it to 250, 150
   -- Drawn in nine parts: the corners keep their size and the middle stretches.
   set the centerRect of it to "20,20,140,80"
   set the rect of it to 220, 120, 390, 290
   -- A JPEG file goes into the document as it is.
   go card 1
   export snapshot from graphic 1 of card 1 to file "$scratch/oval.jpg" as JPEG
   create image "Photo"
   set the text of it to URL ("binfile:$scratch/oval.jpg")
   set the topLeft of it to 220, 120
   -- And so does one that the image names.
   create image "Named"
   set the filename of it to "$scratch/oval.jpg"
   set the rect of it to 220, 230, 380, 330
   go card 2
   set the lookAndFeel to "Macintosh"
   create button "Choice"
   set the style of it to "radioButton"
   set the hilite of it to true
   set the rect of it to 220, 220, 380, 244
   go card 1
   repeat with tCard = 1 to 3
      go card tCard
      export snapshot from card tCard to file ("$scratch/card-" & tCard & ".png") as PNG
   end repeat
   go card 1
   open printing to pdf "$scratch/cards.pdf"
   if the result is not empty then write "open: " & the result & return to stderr
   print bookmark "Cards" with level 1 at 0,0
   print unicode bookmark uniEncode("Été " & numToCodepoint(0x1F600)) with level 1 at 0,100 initially closed
   print bookmark "Inside" with level 2 at 0,150
   print link to url "https://example.com/printed" with rect 20,20,300,70
   print link to anchor "Second" with rect 40,100,200,200
   print card 1
   print break
   print anchor "Second" at 0,0
   print card 2
   print break
   print card 3
   close printing
   if the result is not empty then write "close: " & the result & return to stderr
   quit 0
end startUp

on makeCard pText, pFont, pColor, pStyle
   create field
   set the rect of it to 20, 20, 300, 70
   set the textFont of it to pFont
   set the textSize of it to 18
   put pText into field 1
   create graphic
   set the style of it to pStyle
   set the filled of it to true
   set the backgroundColor of it to pColor
   set the rect of it to 40, 100, 200, 200
end makeCard
STACK

print_to_pdf "$scratch/cards.kiv" "$scratch/cards.pdf"

[[ $(qpdf --show-npages "$scratch/cards.pdf") == 3 ]] || fail "the document does not have three pages"

words=$(pdftotext "$scratch/cards.pdf" - | tr -s '\n\f ' ' ' | sed 's/ $//')
[[ $words == "First words Second words Choice Third words" ]] || fail "pdftotext reads '$words'"

qpdf --qdf --object-streams=disable "$scratch/cards.pdf" "$scratch/open.pdf"
grep -aq '/URI (https://example.com/printed)' "$scratch/open.pdf" || fail "the link is not in the document"
grep -aq '/Title (Cards)' "$scratch/open.pdf" && grep -aq '/Outlines' "$scratch/open.pdf" ||
    fail "the bookmark is not in the outline"
# The outline's entries with their titles, whether they are open, and their children.
outline=$(qpdf --json --json-key=outlines "$scratch/cards.pdf" | /usr/bin/python3 -c '
import json, sys
def show(items, depth):
    for item in items:
        print("  " * depth + item["title"], "open" if item["open"] else "closed")
        show(item["kids"], depth + 1)
show(json.load(sys.stdin)["outlines"], 0)')
[[ $outline == $'Cards open
Été 😀 closed
  Inside open' ]] || fail "the outline reads: $outline"
# The link comes before its anchor, which the document names as a destination on the second page.
grep -aq '/Dest (Second)' "$scratch/open.pdf" || fail "the link to the anchor does not lead to a named destination"
pdfinfo -dests "$scratch/cards.pdf" | grep -Eq '^ +2 .*"Second"$' ||
    fail "the destinations are: $(pdfinfo -dests "$scratch/cards.pdf" | tr '\n' '|')"

# The JPEG images are the only ones kept as JPEG, and their bytes are the file's.
encodings=$(pdfimages -list "$scratch/cards.pdf" | awk 'NR > 2 { print $9 }' | sort | uniq -c | tr -s ' ' | sed 's/^ //')
grep -qx '2 jpeg' <<<"$encodings" || fail "pdfimages lists these encodings: $encodings"
pdfimages -j "$scratch/cards.pdf" "$scratch/embedded"
for embedded in "$scratch"/embedded-*.jpg; do
    cmp -s "$embedded" "$scratch/oval.jpg" || fail "the embedded $(basename "$embedded") is not the file"
done

# At 72 pixels to the inch a point is a pixel, and each card lies at the margins' corner of its page.
pdftoppm -r 72 -png "$scratch/cards.pdf" "$scratch/page"
for card in 1 2 3; do
    convert "$scratch/page-$card.png" -crop 400x300+72+72 +repage -alpha off "$scratch/printed-$card.png"
    convert "$scratch/card-$card.png" -background white -flatten -alpha off "$scratch/shown-$card.png"
    # Anti-aliased edges differ between the renderers; a wrong place, size or colour differs by far more.
    differing=$(compare -metric AE -fuzz 25% "$scratch/printed-$card.png" "$scratch/shown-$card.png" null: 2>&1)
    ((${differing%%.*} < 1000)) || fail "page $card differs from its card in $differing pixels"
done

((failures == 0))
