#!/usr/bin/env bash
# Gradients, patterns and blending printed to a PDF file: the linear and radial gradients become PDF's own shadings,
# conical and diamond ones meshes of patches, the pattern PDF's own tiling, a shape that multiplies a group with PDF's
# blend mode, and thick outlines PDF's own strokes; drawn again by pdftoppm, the page shows what a snapshot of the card
# shows, within the rounding of the two renderers.
#
#     print_paints_test.sh program
set -u
source "$(dirname "$0")/printed_pdf.sh"
cat >"$scratch/paints.kiv" <<STACK
script "PrintedPaints"
on startUp
   create stack "Paints"
   set the defaultStack to "Paints"
   set the width of stack "Paints" to 400
   set the height of stack "Paints" to 420
   go stack "Paints"
   shape "Linear", "rectangle", "20,20,180,130"
   set the fillGradient of graphic "Linear" to gradient("linear", "20,75", "180,75", "20,130", \
         "0,255,0,0" & return & "1,0,0,255")
   shape "Radial", "oval", "220,20,380,130"
   -- Three mirrored rounds of the ramp out to the ellipse, and its last colour beyond.
   put gradient("radial", "300,75", "380,75", "300,130", "0,255,0,0" & return & "0.5,255,255,0" & return & \
         "1,0,0,255") into tGradient
   put 3 into tGradient["repeat"]
   put true into tGradient["mirror"]
   set the fillGradient of graphic "Radial" to tGradient
   shape "Conical", "rectangle", "20,160,180,280"
   set the fillGradient of graphic "Conical" to gradient("conical", "100,220", "180,220", "100,280", \
         "0,0,128,0" & return & "1,255,255,255")
   -- Diamonds drawn as meshes: twice out to the square, mirrored, and then its first colour beyond.
   shape "Diamond", "rectangle", "20,300,180,410"
   put gradient("diamond", "100,355", "140,355", "100,395", "0,255,255,0" & return & "1,128,0,128") into tGradient
   put 2 into tGradient["repeat"]
   put true into tGradient["mirror"]
   set the fillGradient of graphic "Diamond" to tGradient
   -- Thick outlines lie within their shapes as on the screen.
   outline "Box", "rectangle", "220,300,290,360", 3
   outline "Rounded", "roundrect", "300,300,380,360", 4
   outline "Arc", "oval", "220,365,380,410", 2
   set the arcAngle of graphic "Arc" to 200
   shape "Tiled", "rectangle", "220,160,380,280"
   set the backgroundPattern of graphic "Tiled" to the id of makeTile()
   -- Half transparent and multiplied over what lies below, as a group of PDF's own.
   shape "Multiplied", "oval", "120,50,280,110"
   set the backgroundColor of graphic "Multiplied" to "yellow"
   set the ink of graphic "Multiplied" to "blendMultiply"
   set the blendLevel of graphic "Multiplied" to 50
   export snapshot from card 1 to file "$scratch/card.png" as PNG
   open printing to pdf "$scratch/paints.pdf"
   print card 1
   close printing
   if the result is not empty then write "close: " & the result & return to stderr
   quit 0
end startUp

on shape pName, pStyle, pRect
   create graphic pName
   set the style of it to pStyle
   set the filled of it to true
   set the lineSize of it to 0
   set the rect of it to pRect
end shape

on outline pName, pStyle, pRect, pWidth
   create graphic pName
   set the style of it to pStyle
   set the filled of it to false
   set the lineSize of it to pWidth
   set the foregroundColor of it to "0,0,128"
   set the rect of it to pRect
end outline

function gradient pType, pFrom, pTo, pVia, pRamp
   local tGradient
   put pType into tGradient["type"]
   put pFrom into tGradient["from"]
   put pTo into tGradient["to"]
   put pVia into tGradient["via"]
   put pRamp into tGradient["ramp"]
   return tGradient
end gradient

-- A hidden image of 16 by 16 pixels: squares of 8 in blue and white.
function makeTile
   local tData
   repeat with y = 0 to 15
      repeat with x = 0 to 15
         if (x div 8 + y div 8) mod 2 = 0 then
            put numToByte(0) & numToByte(0) & numToByte(0) & numToByte(255) after tData
         else
            put numToByte(0) & numToByte(255) & numToByte(255) & numToByte(255) after tData
         end if
      end repeat
   end repeat
   create image "Tile"
   set the width of it to 16
   set the height of it to 16
   set the imageData of it to tData
   set the visible of it to false
   return it
end makeTile
STACK

print_to_pdf "$scratch/paints.kiv" "$scratch/paints.pdf"

qpdf --qdf --object-streams=disable "$scratch/paints.pdf" "$scratch/open.pdf"
grep -aq '/ShadingType 2' "$scratch/open.pdf" || fail "the linear gradient is not an axial shading"
grep -aq '/ShadingType 3' "$scratch/open.pdf" || fail "the radial gradient is not a radial shading"
grep -aq '/PatternType 1' "$scratch/open.pdf" || fail "the pattern is not a tiling pattern"
[[ $(grep -ac '/ShadingType 7' "$scratch/open.pdf") == 2 ]] || fail "the conical and diamond gradients are not meshes"
[[ -z $(pdfimages -list "$scratch/paints.pdf" | awk 'NR > 2 && $3 == "image"') ]] || fail "some paint is a picture"
grep -aq '/BM /Multiply' "$scratch/open.pdf" || fail "the multiplied oval is not a group that multiplies"

# At 72 pixels to the inch a point is a pixel, and the card lies at the margins' corner of its page. Poppler's own
# renderer smooths the edges of a tiling pattern's pixels wherever they fall, so the pattern's quarter of the card is
# judged by its cairo renderer, which draws them as they are.
convert "$scratch/card.png" -background white -flatten -alpha off "$scratch/shown.png"
differs() {
    local renderer=$1 crop=$2 most=$3 differing
    "$renderer" -r 72 -png "$scratch/paints.pdf" "$scratch/$renderer"
    convert "$scratch/$renderer-1.png" -crop 400x420+72+72 +repage -alpha off -crop "$crop" +repage "$scratch/printed.png"
    convert "$scratch/shown.png" -crop "$crop" +repage "$scratch/part.png"
    differing=$(compare -metric AE -fuzz 25% "$scratch/printed.png" "$scratch/part.png" null: 2>&1)
    ((${differing%%.*} < most)) || fail "$crop of the page differs from the card in $differing pixels"
}
differs pdftoppm 400x150+0+0 300
differs pdftoppm 200x150+0+150 300
differs pdftocairo 200x150+200+150 100
differs pdftoppm 200x120+0+300 300
differs pdftoppm 200x120+200+300 300

((failures == 0))
