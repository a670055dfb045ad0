#!/usr/bin/env bash
# A visual effect plays between two cards in a real window: halfway through a dissolve from red to blue the window
# shows a colour between the two, and the change of card waits for the effect to end.
#
#     visual_effect_test.sh program
source "$(dirname "$0")/desktop.sh"

# The colour at a point of the screen, as RRGGBB.
pixel_at() {
    screenshot root -crop "1x1+$1+$2" "$work/pixel.png" 2>/dev/null
    convert "$work/pixel.png" -format "%[hex:p{0,0}]" info: 2>/dev/null
}

# Whether a colour has both red and blue in it, well away from each end.
is_between() {
    local red=$((16#${1:0:2})) blue=$((16#${1:4:2}))
    ((red > 40 && red < 215 && blue > 40 && blue < 215))
}

# Looks at the middle of the window while the effect runs; answers the colours seen, in order, without repeats.
watch_effect() {
    local colors="" color
    for step in $(seq 1 40); do
        color=$(pixel_at 250 200)
        [[ $colors == *"$color"* ]] || colors+="$color "
        [[ -n ${VISUAL_EFFECT_PICTURES:-} && $step == 8 ]] &&
            screenshot "$window" "$VISUAL_EFFECT_PICTURES/$1.png" 2>/dev/null
        sleep 0.05
    done
    echo "$colors"
}

start_desktop
export EFFECT="${EFFECT:-dissolve slow}"
start_stack tests/programs/desktop/stacks/effects.kiv
wait_for_window Effects || finish
wait_for_line ready
wait_until prints FF0000 pixel_at 250 200 || fail "the first card is not red: $(pixel_at 250 200)"

# A slow dissolve lasts two seconds.
xdotool mousemove --window "$window" 150 100 click 1
seen=$(watch_effect dissolve)
found=""
for color in $seen; do
    is_between "$color" && found=$color
done
[[ -n $found ]] || fail "no colour between red and blue was seen during the dissolve: $seen"
wait_until grep -q "^went to 2 in" "$log" || fail "the change of card did not end: $(cat "$log")"
tenths=$(sed -n 's/^went to 2 in \([0-9]*\)$/\1/p' "$log")
((tenths >= 19 && tenths < 40)) || fail "the dissolve took $tenths tenths of a second, not 20"
wait_until prints 0000FF pixel_at 250 200 || fail "the second card is not blue after the effect: $(pixel_at 250 200)"

# Unlocking the screen with a wipe to the right plays it from the picture taken when the screen was locked.
xdotool key a
seen=$(watch_effect unlock)
[[ $seen == *0000FF* && $seen == *FF0000* ]] || fail "the wipe did not show both cards: $seen"
wait_until grep -q "^unlocked on 1 in" "$log" || fail "the unlock did not end: $(cat "$log")"
wait_until prints FF0000 pixel_at 250 200 || fail "the first card is not red after the unlock: $(pixel_at 250 200)"
# A very slow dissolve lasts four seconds; the abort key ends it at once. The key goes once the handler has begun,
# as a busy machine may take a while to get to it, and a little into the effect.
xdotool key b
wait_for_line "dissolving very slowly"
sleep 0.5
xdotool key ctrl+period
wait_until grep -q "^abort" "$log" || fail "the effect did not end"
tenths=$(sed -n 's/^abort on [0-9]* in \([0-9]*\)$/\1/p' "$log")
((tenths < 20)) || fail "the abort key did not stop the effect: $(grep '^abort' "$log")"
# A sound that is not there is passed over; a file that is there plays, as raw samples when it is no sound file.
xdotool key c
wait_until grep -q "^with sound" "$log" || fail "the effects with sounds did not end: $(cat "$log")"
grep -q "^without sound on" "$log" || fail "a missing sound stopped the effect: $(cat "$log")"
grep -qx "with sound " "$log" || fail "a sound file did not play: $(grep '^with sound' "$log")"
# A plain effect with a new blend level fades the window to it over its time.
opacity() {
    xprop -id "$window" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = //p'
}
# The opacity is watched until the fade says that it has ended, however late a busy machine begins it.
xdotool key d
fading=""
deadline=$((SECONDS + 60))
until logged "faded 50" || ((SECONDS > deadline)); do
    level=$(opacity)
    [[ -n $level ]] && ((level > 2500000000 && level < 4000000000)) && fading=$level
    sleep 0.05
done
wait_for_line "faded 50"
[[ -n $fading ]] || fail "the window never showed an opacity between full and half"
level=$(opacity)
((level > 2100000000 && level < 2200000000)) || fail "the window's opacity ended at $level, not half"
# Scaled by half again, the window's far corner is beyond the stack's own size; the wipe reaches it last, so while
# the new card shows at the left edge the old one still shows there.
two_pixels() {
    screenshot "$window" "$work/scaled.png" 2>/dev/null || return
    convert "$work/scaled.png" -format "%[hex:p{20,250}] %[hex:p{400,250}]" info: 2>/dev/null
}
xdotool key e
wait_for_line "wiping scaled"
midway=""
deadline=$((SECONDS + 60))
until logged "wiped scaled" || [[ -n $midway ]] || ((SECONDS > deadline)); do
    [[ $(two_pixels) == "0000FF FF0000" ]] && midway=yes
done
[[ -n $midway ]] || fail "the wipe over the scaled window did not reach its far corner last"
wait_for_line "wiped scaled"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
