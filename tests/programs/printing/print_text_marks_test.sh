#!/usr/bin/env bash
# Text on a background colour, text in a stipple, shapes in a stipple and a dashed hairline printed to a PDF file: the
# text stays text that pdftotext reads, the stipple is a tiling of PDF's own rather than a picture, the hairline keeps
# its dashes, and the page, drawn again by pdftoppm, shows what a snapshot of the card shows, within the rounding of
# the two renderers.
#
#     print_text_marks_test.sh program
set -u
source "$(dirname "$0")/printed_pdf.sh"
cat >"$scratch/marks.kiv" <<STACK
script "PrintedMarks"
on startUp
   create stack "Marks"
   set the defaultStack to "Marks"
   set the width of stack "Marks" to 400
   set the height of stack "Marks" to 300
   go stack "Marks"
   -- An image whose file cannot be read shows an opaque stipple of its colour over white; it is printed on a page
   -- of its own.
   create card
   create image "Missing"
   set the rect of it to 40, 200, 100, 260
   set the backgroundColor of it to "blue"
   set the filename of it to "$scratch/none.png"
   go card 1
   create field "Marked"
   set the rect of it to 20, 20, 380, 70
   set the textFont of it to "DejaVu Sans"
   set the textSize of it to 18
   put "Highlighted words" into field "Marked"
   set the backgroundColor of word 1 of field "Marked" to "yellow"
   -- A disabled button of the Motif look writes its label in a stipple.
   set the lookAndFeel to "Motif"
   create button "Greyed"
   set the textFont of it to "DejaVu Sans"
   set the textSize of it to 18
   set the rect of it to 20, 100, 200, 150
   disable button "Greyed"
   -- A selected control that cannot move has handles in a stipple.
   create graphic "Held"
   set the style of it to "rectangle"
   set the rect of it to 240, 120, 360, 240
   set the lockLoc of it to true
   set the selected of it to true
   export snapshot from card 1 to file "$scratch/card.png" as PNG
   open printing to pdf "$scratch/marks.pdf"
   print card 1
   print break
   print card 2
   close printing
   if the result is not empty then write "close: " & the result & return to stderr
   quit 0
end startUp
STACK

print_to_pdf "$scratch/marks.kiv" "$scratch/marks.pdf"

words=$(pdftotext "$scratch/marks.pdf" - | tr -s '\n\f ' ' ' | sed 's/^ //; s/ $//')
[[ $words == "Highlighted words Greyed" ]] || fail "pdftotext reads '$words'"

# Only the stipple's tile is an image, and it is drawn as a tiling, not as a picture of the marks.
qpdf --qdf --object-streams=disable "$scratch/marks.pdf" "$scratch/open.pdf"
grep -aq '/PatternType 1' "$scratch/open.pdf" || fail "the stipple is not a tiling pattern"
largest=$(pdfimages -list "$scratch/marks.pdf" | awk 'NR > 2 { print $4 * $5 }' | sort -n | tail -1)
((${largest:-0} <= 4)) || fail "the page holds a picture of $largest pixels"

pdftoppm -r 72 -png "$scratch/marks.pdf" "$scratch/page"
convert "$scratch/page-1.png" -crop 400x300+72+72 +repage -alpha off "$scratch/printed.png"
convert "$scratch/card.png" -background white -flatten -alpha off "$scratch/shown.png"
# The highlight is yellow on the page as on the card, behind the word that it covers.
yellow() { convert "$1" -fuzz 10% -fill black +opaque yellow -fill white -opaque yellow -format '%[fx:int(mean*w*h)]' info:; }
printed=$(yellow "$scratch/printed.png") shown=$(yellow "$scratch/shown.png")
((printed > 1000 && printed * 10 > shown * 9 && printed * 10 < shown * 11)) ||
    fail "$printed pixels of the page are yellow, and $shown of the card"
# The marquee of the selected graphic is a hairline dashed in black and white in turn, on the page as on the card.
dark() { convert "$1" -crop 90x1+255+120 +repage -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w+0.5)]' info:; }
printed=$(dark "$scratch/printed.png") shown=$(dark "$scratch/shown.png")
((printed > 30 && printed < 70)) || fail "$printed of 90 pixels along the marquee are dark on the page, $shown on the card"
differing=$(compare -metric AE -fuzz 25% "$scratch/printed.png" "$scratch/shown.png" null: 2>&1)
((${differing%%.*} < 1000)) || fail "the page differs from the card in $differing pixels"

# The stipple's gaps are white, not the card's grey, drawn again at four pixels to a point.
pdftoppm -r 288 -f 2 -l 2 -png "$scratch/marks.pdf" "$scratch/fine"
others=$(convert "$scratch"/fine-*2.png -crop 240x240+448+1088 +repage -fuzz 10% -fill black -opaque white \
    -opaque blue -fill white +opaque black -format '%[fx:int(mean*w*h)]' info:)
((others < 240)) || fail "$others pixels of the stipple are neither blue nor white"

((failures == 0))
