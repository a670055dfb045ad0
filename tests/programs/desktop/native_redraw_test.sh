#!/usr/bin/env bash
# Views of the toolkit over a card that is drawn again beneath them: a browser's page and a label that lies over it,
# both in a group that scrolls, keep their pixels through a change of the card's colour, a redraw of a part of the
# card under the page's bottom rows, a change to the help tool and back, each relayering, a scroll of their group, a
# resize of the window, a move of their group into another group and a move out of the group; and they show in the
# order of their layers. A page whose top lies above its parent's still shows its bottom rows, on a screen of one and
# of two pixels to the point, and a group narrower than the page cuts it off at its right. A click on the label,
# which has no window of its own, reaches the label's widget through the card, not the page beneath.
#
#     native_redraw_test.sh program
source "$(dirname "$0")/desktop.sh"

"$(dirname "$program")/vexel-assemble" tests/programs/desktop/widgets/native_label.vxa "$work/native.vxm" ||
    { fail "vexel-assemble failed"; finish; }
export NATIVE_MODULE=$work/native.vxm
export VIEWS_STEP=$work/step
start_desktop
start_stack tests/programs/desktop/stacks/native_redraw.kiv
wait_for_window Views || finish
wait_for_line ready

# The page fills the browser, at (14, 14) to (214, 114) until the group scrolls; the label's letters lie across the
# middle of it, lower than the group's top by $label_top.
label_top=64
look() {
    screenshot "$window" "$work/shot.png"
}
colour_at() {
    convert "$work/shot.png" -format "%[pixel:p{$1}]" info:
}
page=srgb\(0,160,0\)
# The share of the label's line that is as dark as its letters: the page's green is lighter than that.
ink() {
    convert "$work/shot.png" -crop "150x16+40+$label_top" -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:
}
shows_both() {
    look && [[ $(colour_at 25,30) == "$page" ]] && awk -v v="$(ink)" 'BEGIN { exit !(v > 0.02) }'
}
shows_page_over_label() {
    look && [[ $(colour_at 25,30) == "$page" ]] && awk -v v="$(ink)" 'BEGIN { exit !(v < 0.001) }'
}
what_shows() {
    echo "the page's corner is $(colour_at 25,30), the label's line has $(ink) of ink"
}

# step SCRIPT: has the stack carry out one line of script, and waits until it has.
step() {
    echo "$1" >"$VIEWS_STEP.new"
    mv "$VIEWS_STEP.new" "$VIEWS_STEP"
    wait_for_line "did $1"
}

wait_until shows_both || fail "the views do not show at first: $(what_shows)"
step 'set the backgroundColor of this card to "yellow"'
is_yellow() { look && [[ $(colour_at 350,250) == "srgb(255,255,0)" ]]; }
wait_until is_yellow || fail "the card did not turn yellow: $(colour_at 350,250)"
shows_both || fail "a new colour of the card painted over the views: $(what_shows)"

# The button beneath the page's bottom rows reaches out below the page; only that part of it may show.
step 'set the backgroundColor of button "Under" to "red"'
is_red_below() { look && [[ $(colour_at 40,125) == "srgb(255,0,0)" ]]; }
wait_until is_red_below || fail "the button below the page did not turn red: $(colour_at 40,125)"
[[ $(colour_at 40,105) == "$page" ]] || fail "a redraw of the card beneath the page's bottom rows painted over them:" \
    "$(colour_at 40,105)"

step 'choose help tool'
wait_until shows_both || fail "the views went in the help tool: $(what_shows)"
step 'choose browse tool'
wait_until shows_both || fail "the views went on the way back to the browse tool: $(what_shows)"

step 'relayer widget "Web" after widget "Label"'
wait_until shows_page_over_label || fail "the page did not come over the label: $(what_shows)"
step 'set the layer of widget "Label" to the layer of widget "Web" + 1'
wait_until shows_both || fail "the label did not come back over the page: $(what_shows)"

# click_label CLICKS: clicks the middle of the label's line, and sees that the label has this many clicks.
click_label() {
    xdotool mousemove --window "$window" 100 $((label_top + 8)) click 1
    # Far enough apart in time not to make a double click.
    sleep 0.4
    step 'write "clicks:" && the clicks of widget "Label" & return to stderr'
    wait_for_line "clicks: $1"
}
click_label 1

# Scrolled by 30, the views go up with their group, which cuts the page off at its top; its bottom rows, down to 83,
# still show.
step 'set the vScroll of group "Box" to 30'
label_top=34
shows_bottom_rows() {
    [[ $(colour_at 25,82) == "$page" ]]
}
scrolled() {
    shows_both && shows_bottom_rows && [[ $(colour_at 25,95) != "$page" && $(colour_at 25,8) != "$page" ]]
}
wait_until scrolled || fail "the views did not scroll with their group: $(what_shows), $(colour_at 25,82) at the" \
    "page's bottom, $(colour_at 25,95) below it and $(colour_at 25,8) above the group"

# A group narrower than the page cuts it off at its right edge too.
step 'set the rect of group "Box" to 10,10,130,200'
cut_at_right() {
    look && [[ $(colour_at 120,70) == "$page" && $(colour_at 150,70) != "$page" ]]
}
wait_until cut_at_right || fail "the page spilled out of its narrowed group: $(colour_at 120,70) inside it and" \
    "$(colour_at 150,70) outside"
step 'set the rect of group "Box" to 10,10,330,200'
wait_until scrolled || fail "the views did not come back when their group widened again: $(what_shows)"

xdotool windowsize "$window" 360 260
is_smaller() { look && [[ $(identify -format '%w' "$work/shot.png") == 360 ]]; }
wait_until is_smaller || fail "the window was not resized"
wait_until scrolled || fail "the views went when the window was resized: $(what_shows)"

# Their group, moved into another group, takes its views along into that group's container.
step 'create button "Other"'
step 'set the rect of button "Other" to 20,220,100,250'
step 'group button "Other"'
step 'set the name of the last group to "Outer"'
step 'relayer group "Box" after button "Other"'
step 'write "owner:" && the short name of the owner of group "Box" & return to stderr'
wait_for_line "owner: Outer"
wait_until scrolled || fail "the views went when their group moved into another: $(what_shows)"

# Out of its group, below it, the page goes on showing, under the label that stays in the group, from above the
# card's top down to its bottom rows.
step 'set the layer of widget "Web" to 1'
moved_out() {
    shows_both && shows_bottom_rows && [[ $(colour_at 25,0) == "$page" ]]
}
wait_until moved_out || fail "the page went when it left its group: $(what_shows), $(colour_at 25,0) at the" \
    "card's top and $(colour_at 25,82) at the page's bottom"

# The label, in its group's container, lies over the page outside it; the page still takes a click beside the label.
click_label 2
shows_both || fail "a click on the label went to the page: $(what_shows)"
xdotool mousemove --window "$window" 100 10 click 1
is_clicked() { look && [[ $(colour_at 25,8) == "srgb(0,0,160)" ]]; }
wait_until is_clicked || fail "a click on the page beside the label did not reach it: $(colour_at 25,8)"

grep -q "^error\|CRITICAL" "$log" && fail "the stack failed: $(cat "$log")"

# On a screen of two pixels to the point, the page cut off at the top by its scrolled group still shows its bottom
# rows, each point two pixels wide.
kill "$program_pid"
wait "$program_pid" 2>/dev/null
wait_until is_gone "$window"
GDK_SCALE=2 start_stack tests/programs/desktop/stacks/native_redraw.kiv
wait_for_window Views || finish
wait_for_line ready
step 'set the vScroll of group "Box" to 30'
scaled_bottom_rows() {
    look && [[ $(colour_at 50,164) == "$page" && $(colour_at 50,190) != "$page" ]]
}
wait_until scaled_bottom_rows || fail "at two pixels to the point the page's bottom rows do not show:" \
    "$(colour_at 50,164) at its bottom and $(colour_at 50,190) below it"
grep -q "^error\|CRITICAL" "$log" && fail "the stack failed at two pixels to the point: $(cat "$log")"
finish
