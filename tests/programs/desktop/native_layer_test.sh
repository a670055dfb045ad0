#!/usr/bin/env bash
# A widget's native layer in a real window: the toolkit's label that its module made shows over the card in the
# browse tool; in the pointer tool the view is hidden and the card draws the picture taken of it as it went, never the
# widget's own paint; a print of the card shows it, and it shows again when its card is left and found again.
#
#     native_layer_test.sh program
source "$(dirname "$0")/desktop.sh"

"$(dirname "$program")/vexel-assemble" tests/programs/desktop/widgets/native_label.vxa "$work/native.vxm" ||
    { fail "vexel-assemble failed"; finish; }
export NATIVE_MODULE=$work/native.vxm
export NATIVE_PDF=$work/native.pdf
export NATIVE_HIDDEN=$work/hidden.png
start_desktop
start_stack tests/programs/desktop/stacks/native_view.kiv
wait_for_window Native || finish
wait_for_line ready

# The share of dark pixels in the widget's rectangle: the label's letters, when it shows.
ink() {
    screenshot "$window" "$work/shot.png"
    convert "$work/shot.png" -crop 200x40+20+20 -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:
}
has_ink() { awk -v v="$(ink)" 'BEGIN { exit !(v > 0.02) }'; }

wait_until has_ink || fail "the label does not show in the browse tool: $(ink)"
wait_for_line pointer
hidden=$(convert "$work/hidden.png" -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:)
awk -v v="$hidden" 'BEGIN { exit !(v > 0.02) }' || fail "the hidden label's picture is not in the card: $hidden"
red=$(convert "$work/hidden.png" -fx '(r>0.8&&g<0.2&&b<0.2)?1:0' -format '%[fx:mean]' info:)
awk -v v="$red" 'BEGIN { exit !(v < 0.001) }' || fail "the widget's own paint shows in the pointer tool: $red"
wait_until has_ink || fail "the label's picture does not show in the pointer tool: $(ink)"
wait_for_line browse
wait_until has_ink || fail "the label does not show again in the browse tool: $(ink)"
wait_for_line "printed:"
# At 72 pixels to the inch a point is a pixel, and the card lies at the margins' corner of its page.
# Each card lies at the margins' corner of its page.
pdftoppm -r 72 -png "$NATIVE_PDF" "$work/page"
for place in 1+92 2+92; do
    printed=$(convert "$work/page-${place%+*}.png" -crop "200x40+92+${place#*+}" -colorspace gray -threshold 50% \
        -negate -format '%[fx:mean]' info:)
    awk -v v="$printed" 'BEGIN { exit !(v > 0.02) }' || fail "the label on page $place is not in the print: $printed"
done
wait_for_line "back: 1"
wait_until has_ink || fail "the label does not show again on its card: $(ink)"
wait_for_line again
wait_until has_ink || fail "the label does not show on its card's second return: $(ink)"
grep -q "^error\|CRITICAL" "$log" && fail "the stack failed: $(cat "$log")"
finish
