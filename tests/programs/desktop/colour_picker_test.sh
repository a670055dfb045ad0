#!/usr/bin/env bash
# The colour picker external over a real window: Save without a change answers the colour it opened on, read from
# the first six characters of the text given; Cancel answers the cancel text; typed digits, a click in the hue and
# saturation field and a drag along the brightness bar each change the colour saved; a digit too many is refused; a
# larger window stretches the field and keeps the toolbar at the bottom.
# A script message that is due while the picker is up waits until the script that asked has gone on.
#
#     colour_picker_test.sh program
source "$(dirname "$0")/desktop.sh"

export PICKER_COLOURS="ff8800,FF8800AA,#FF8800,FF0000,000000,FF0000,FF0000"

picker_window() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "WM_TRANSIENT_FOR(WINDOW)" && echo "$id" && return
    done
    return 1
}

# Whether the field reaches 680 across, where the grey of the background was before the window grew.
is_stretched() {
    [[ $(pixel_of "$picker" 680 358) != "$(pixel_of "$picker" 5 358)" ]]
}

# Where the view puts things, in the picker window's coordinates.
save() { xdotool mousemove --window "$picker" 330 535 click 1; }
cancel() { xdotool mousemove --window "$picker" 30 535 click 1; }
click_at() { xdotool mousemove --window "$picker" "$1" "$2" click 1; }

# ask COLOUR: waits for the picker that the stack opens on COLOUR.
ask() {
    wait_for_line "asking${1:+ $1}"
    wait_until picker_window >/dev/null || { fail "no picker showed for \"$1\""; finish; }
    picker=$(picker_window)
    wait_until is_drawn "$picker" || fail "the picker for \"$1\" was never drawn"
    window=$picker
    activate_window
}

# answered TEXT: the answer that the stack wrote last is TEXT.
answered() {
    wait_until grep -q "^answer:" "$log"
    local last
    wait_until test "$(grep -c '^answer:' "$log")" -ge "$1"
    last=$(grep '^answer:' "$log" | sed -n "$1p")
    [[ $last == "answer:$2" ]] || fail "answer $1 is \"$last\", not \"answer:$2\""
}

start_desktop
start_stack tests/programs/desktop/stacks/colour_picker.kiv

ask ""
screenshot "$picker" "$work/white.png"
[[ -n ${PICKER_SNAPSHOT-} ]] && cp "$work/white.png" "$PICKER_SNAPSHOT"
# The swatch shows the colour the picker opened on.
swatch=$(convert "$work/white.png" -format '%[hex:p{300,60}]' info:)
[[ $swatch == FFFFFF* ]] || fail "the swatch is $swatch on white"
save
answered 1 FFFFFF

asked=0
for expected in "ff8800 FF8800" "FF8800AA FF8800" "#FF8800 00F880"; do
    ask "${expected% *}"
    save
    answered $((++asked + 1)) "${expected#* }"
done

ask FF0000
cancel
answered 5 "tolvAnswerColor: user cancelled"

# Typed: a lower-case digit is refused, six upper-case ones make the colour; a red of 256 stops at 25.
ask 000000
click_at 85 97
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "0a0FF00"
xdotool key --delay 50 Return
click_at 67 61
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "256"
xdotool key --delay 50 Return
sleep 0.3
save
answered 6 19FF00

# Half way across the field and half way down it, then the bar dragged to three quarters of full brightness.
ask FF0000
click_at 180 288
xdotool mousemove --window "$picker" 200 481 mousedown 1 mousemove --window "$picker" 150 481 \
    mousemove --window "$picker" 95 481 mouseup 1
sleep 0.3
screenshot "$picker" "$work/dragged.png"
save
answered 7 5FBFBF

# Made 700 by 700, the field runs from 10 to 690 across and from 123 to 593 down: three quarters across and half way
# down is a hue of 270 degrees at half saturation, and Save is at the right of the bottom row.
ask FF0000
xdotool windowsize "$picker" 700 700
wait_until is_stretched || fail "the field did not stretch with the window"
click_at 520 358
xdotool mousemove --window "$picker" 670 675 click 1
answered 8 BF7FFF
wait_for_line done
wait_for_line "ring false"
logged "ring true" && fail "a script message ran while the picker was up"
grep -q "CRITICAL" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
