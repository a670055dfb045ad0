#!/usr/bin/env bash
# A card that holds the example widget, printed to a PDF file: the page, drawn again by pdftoppm, shows the widget's
# face where a snapshot of the card shows it, within the rounding of the two renderers.
#
#     print_widget_test.sh program
set -u
source "$(dirname "$0")/printed_pdf.sh"
assembler=$(dirname "$program")/vexel-assemble
source=$(realpath "$(dirname "$0")/../../../examples/widgets/tally.vxa")

"$assembler" "$source" "$scratch/tally.vxm" || { echo "vexel-assemble failed" >&2; exit 1; }
cat >"$scratch/widget.kiv" <<STACK
script "PrintedWidget"
on startUp
   load extension from file "$scratch/tally.vxm"
   if the result is not empty then write "load: " & the result & return to stderr
   create stack "Widgets"
   set the defaultStack to "Widgets"
   set the width of stack "Widgets" to 300
   set the height of stack "Widgets" to 200
   go stack "Widgets"
   create widget "Tally" as "com.example.tally"
   set the rect of it to 50, 40, 250, 160
   export snapshot from card 1 to file "$scratch/card.png" as PNG
   open printing to pdf "$scratch/widget.pdf"
   if the result is not empty then write "open: " & the result & return to stderr
   print card 1
   close printing
   if the result is not empty then write "close: " & the result & return to stderr
   quit 0
end startUp
STACK

print_to_pdf "$scratch/widget.kiv" "$scratch/widget.pdf"

# At 72 pixels to the inch a point is a pixel, and the card lies at the margins' corner of its page.
pdftoppm -r 72 -png "$scratch/widget.pdf" "$scratch/page"
convert "$scratch/page-1.png" -crop 300x200+72+72 +repage -alpha off "$scratch/printed.png"
convert "$scratch/card.png" -background white -flatten -alpha off "$scratch/shown.png"
# The face is blue in both, near its corner, where no digit is drawn.
for picture in printed shown; do
    pixel=$(convert "$scratch/$picture.png" -format '%[pixel:p{60,50}]' info:)
    [[ $pixel == "srgb(38,89,204)" ]] || fail "the $picture widget's face is $pixel"
done
differing=$(compare -metric AE -fuzz 25% "$scratch/printed.png" "$scratch/shown.png" null: 2>&1)
((${differing%%.*} < 300)) || fail "the page differs from the card in $differing pixels"

((failures == 0))
