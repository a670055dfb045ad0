#!/usr/bin/env bash
# The map external over a real window, with its tiles from a loopback server: the map asks for the tiles it shows,
# draws them, keeps them in the cache folder and says it has loaded; a drag moves it east, a click selects the pin in
# its middle and one on the button of its callout taps it, a drag of the picture moves the picture, and the wheel
# zooms in. A satellite map asks its own server for its tiles, and an animated move is reported when it has shown.
#
#     map_view_test.sh program
source "$(dirname "$0")/desktop.sh"

/usr/bin/python3 tests/programs/desktop/tile_server.py "$work/port" "$work/asked" &
pids+=($!)
wait_until test -s "$work/port" || { echo "the tile server did not start"; exit 1; }
export TOLV_MK_TILE_URL="http://127.0.0.1:$(cat "$work/port")/{z}/{x}/{y}.png"
export TOLV_MK_SATELLITE_TILE_URL="http://127.0.0.1:$(cat "$work/port")/sat/{z}/{x}/{y}.png"
export XDG_CACHE_HOME=$work/cache

# The colour of a pixel of the window, as the tile server's colours are written: "r,g,b".
pixel() {
    screenshot "$window" "$work/shot.png"
    convert "$work/shot.png" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
}
# Whether the colour is that of a tile that was asked for.
is_asked_tile_colour() {
    /usr/bin/python3 - "$1" "$work/asked" <<'PYTHON'
import sys
sys.path.insert(0, 'tests/programs/desktop')
wanted = tuple(int(part) for part in sys.argv[1].split(','))
def colour(z, x, y):
    return ((x * 37 + z * 11) % 200 + 30, (y * 53 + z * 7) % 200 + 30, (x * 17 + y * 29) % 200 + 30)
asked = [tuple(int(n) for n in line.strip().strip('/').removesuffix('.png').split('/')) for line in open(sys.argv[2])
         if not line.startswith('/sat/')]
sys.exit(0 if any(all(abs(a - b) <= 2 for a, b in zip(colour(*tile), wanted)) for tile in asked) else 1)
PYTHON
}
# The middle of the blue detail button of the callout on show, as "x y".
detail_button() {
    screenshot "$window" "$work/button.png"
    convert "$work/button.png" -fuzz 3% -fill black +opaque 'rgb(26,115,242)' -fill white -opaque 'rgb(26,115,242)' \
        -format '%@' info: | awk -F'[x+]' '$1 > 5 && $1 < 40 { print int($3 + $1 / 2), int($4 + $2 / 2) }'
}
region_lines() { grep -c '^region ' "$log"; }
more_regions() { (($(region_lines) > $1)); }
last_region() { grep '^region ' "$log" | tail -n 1; }

start_desktop
start_stack tests/programs/desktop/stacks/map_view.kiv
# The stack is made, saved and deleted before it is opened from its file: the window of the one made first may show
# for a moment, so the window is looked for only once the map is on the one opened.
wait_for_line shown
wait_for_window "Map( \\*)?" || finish
wait_for_line loaded
grep -qE '^/1[0-9]/[0-9]+/[0-9]+\.png$' "$work/asked" || fail "no tile of a street map was asked for: $(tr '\n' ' ' <"$work/asked")"
colour=$(pixel 20 20)
is_asked_tile_colour "$colour" || fail "the corner of the map shows $colour, which is no tile's"
[[ -n ${MAP_SNAPSHOT-} ]] && cp "$work/shot.png" "$MAP_SNAPSHOT"
while read -r path; do
    ls "$XDG_CACHE_HOME"/vexel/tiles/*"${path%.png}" >/dev/null 2>&1 || fail "the tile $path was not kept in the cache"
done <"$work/asked"

# A click on the pin in the middle selects it and shows its callout; the callout's button taps it.
xdotool mousemove --window "$window" 200 125 click 1
wait_for_line "selected 1"
wait_until test -n "$(detail_button)" || fail "the callout shows no detail button"
read -r x y <<<"$(detail_button)"
xdotool mousemove --window "$window" "$x" "$y" click 1
wait_for_line "tapped 1"
# A click on the callout itself keeps it open: its button still answers.
taps() { (($(grep -c '^tapped 1$' "$log") >= 2)); }
xdotool mousemove --window "$window" $((x - 30)) "$y" click 1 sleep 0.3 mousemove --window "$window" "$x" "$y" click 1
wait_until taps || fail "a click on the callout closed it: $(tr '\n' '|' <"$log")"

# The picture, pressed ten points above its bottom edge, is lifted thirty points above where the finger takes it: a
# drag forty points down leaves it ten points, a hundred metres, further south.
xdotool mousemove --window "$window" 300 160 mousedown 1 sleep 0.3 mousemove --window "$window" 300 175 sleep 0.1 \
    mousemove --window "$window" 300 190 sleep 0.1 mousemove --window "$window" 300 200 sleep 0.3 mouseup 1
wait_until grep -q '^dropped 2 ' "$log" || fail "the picture was never dropped: $(tr '\n' '|' <"$log")"
read -r _ _ dropped <<<"$(grep '^dropped 2 ' "$log")"
awk -v c="$dropped" 'BEGIN { split(c, p, ","); exit !(p[1] > 51.4988 && p[1] < 51.4994 && p[2] > -0.1058 && p[2] < -0.1053) }' ||
    fail "the picture was dropped at $dropped"

# Dragging the map to the left shows what lies east.
before=$(region_lines)
xdotool mousemove --window "$window" 300 250 mousedown 1 sleep 0.1 mousemove --window "$window" 260 250 sleep 0.1 \
    mousemove --window "$window" 220 250 sleep 0.1 mousemove --window "$window" 200 250 sleep 0.1 mouseup 1
wait_until more_regions "$before" || fail "a drag changed no region: $(tr '\n' '|' <"$log")"
read -r _ span animated centre <<<"$(last_region)"
[[ $animated == false ]] || fail "a drag was reported as animated: $(last_region)"
awk -F, -v c="$centre" 'BEGIN { split(c, p, ","); exit !(p[2] > -0.115 && p[1] > 51.49 && p[1] < 51.51) }' ||
    fail "the drag did not move the map east: $(last_region)"

# The wheel zooms in, about the pointer, and the region settles as animated.
before=$(region_lines)
xdotool mousemove --window "$window" 200 150 click 4
wait_until more_regions "$before" || fail "the wheel changed no region"
read -r _ zoomed animated _ <<<"$(last_region)"
[[ $animated == true ]] || fail "a zoom was reported without animation: $(last_region)"
((${zoomed%%,*} < ${span%%,*})) || fail "the wheel did not zoom in: $span, then $zoomed"
wait_for_line "satellite satellite"
# A change that animates has finished once the screen has come there.
wait_until grep -q ' true 51.500000,-0.110000$' "$log" || fail "the animated move was never reported: $(tr '\n' '|' <"$log")"
wait_for_line deleted
grep -qE '^/sat/1[0-9]/[0-9]+/[0-9]+\.png$' "$work/asked" || fail "no satellite tile was asked for"
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until exited || fail "the program did not quit"
grep -q "CRITICAL" "$log" && fail "the toolkit complained: $(cat "$log")"
grep -qE "Sanitizer|runtime error" "$log" && fail "the sanitizers found a fault: $(cat "$log")"
finish
