#!/usr/bin/env bash
# The clipboard between the program and another one, xclip: text, HTML, a picture and a file list go both ways, and a
# path with "+" and "%" in it keeps them. Scripts see and write the types of the desktop.
#
#     clipboard_test.sh program
source "$(dirname "$0")/desktop.sh"

clipboard_is() {
    [[ $(xclip -o -selection clipboard -t "$1" 2>/dev/null) == *"$2"* ]]
}

clipboard_holds_file() {
    xclip -o -selection clipboard -t "$1" 2>/dev/null | cmp -s - "$2"
}

# offer TYPE DATA: xclip takes the clipboard with DATA under TYPE. xclip answers before the X server has made it the
# owner, so this waits until it serves the data; a click before that would find what was there before.
offer() {
    printf '%s' "$2" | xclip -i -selection clipboard -t "$1"
    # What xclip -o prints loses the line ends at its end.
    wait_until clipboard_is "$1" "${2%$'\r\n'}" || fail "xclip did not take the clipboard with $1"
}

offer_file() {
    xclip -i -selection clipboard -t "$1" "$2"
    wait_until clipboard_holds_file "$1" "$2" || fail "xclip did not take the clipboard with $2"
}

# Clicks at the given place; two clicks in one place would make a double click.
click() {
    : >"$log"
    xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
}

convert -size 7x5 xc:red "$work/red.png"
convert -size 3x2 xc:blue "$work/blue.png"
convert -size 3x2 xc:blue "$work/blue.tiff"
export CLIPBOARD_PICTURE=$work/red.png

start_desktop
start_stack tests/programs/desktop/stacks/clipboard.kiv
wait_for_window Clipboard || finish
wait_for_line ready
wait_until clipboard_is UTF8_STRING "from the stack+1" || fail "xclip read: $(xclip -o -selection clipboard 2>&1)"
clipboard_is text/html "from the stack+1" || fail "no HTML: $(xclip -o -selection clipboard -t TARGETS 2>&1)"

# xclip keeps serving its selection in the background until the display ends.
offer text/html '<b>bold</b> words'
click 50 50
wait_for_line "bold:true"
wait_for_line "text:bold words"
wait_for_line "raw:text/html"

offer UTF8_STRING 'plain+words'
click 150 50
wait_for_line "keys:text,unicode,styles,rtf,html"
wait_for_line "text:plain+words"
wait_for_line "raw:text/plain;charset=utf-8"

offer text/uri-list $'file:///tmp/a%2Bb%20c+d%25.txt\r\n'
click 200 150
wait_for_line "keys:files,text"
wait_for_line "files:/tmp/a+b c+d%.txt"
wait_for_line "raw:text/uri-list"

: >"$log"
xdotool mousemove --window "$window" 220 60 keydown shift click 1 keyup shift
wait_for_line "refused:878"
wait_for_line "raw set"
wait_until clipboard_is UTF8_STRING "raw words" || fail "xclip read: $(xclip -o -selection clipboard 2>&1)"
clipboard_is application/x-vexel-test ours ||
    fail "not ours: $(xclip -o -selection clipboard -t TARGETS 2>&1 | tr '\n' ' ')"

click 120 60 3
wait_for_line "files set"
wait_until clipboard_is text/uri-list $'file:///tmp/a%2Bb%20c.txt\r\nfile:///tmp/d.txt' ||
    fail "xclip read: $(xclip -o -selection clipboard -t text/uri-list 2>&1 | od -c | head -3)"

offer_file image/png "$work/blue.png"
click 60 120
wait_for_line "keys:image"
wait_for_line "image:$(stat -c %s "$work/blue.png"):PNG"

# A picture that is no PNG comes as one.
offer_file image/tiff "$work/blue.tiff"
click 260 120
wait_for_line "keys:image"
wait_until grep -qE '^image:[0-9]+:PNG$' "$log" || fail "no PNG from TIFF; the log has: $(tr '\n' '|' <"$log")"
# Bytes under a picture's type that hold none come as an empty picture.
printf 'no picture' >"$work/none.tiff"
offer_file image/tiff "$work/none.tiff"
click 240 140
wait_for_line "image:0:"
wait_for_line "png:0"

click 160 120 2
wait_for_line "image set"
wait_until clipboard_holds_file image/png "$work/red.png" ||
    fail "xclip read: $(xclip -o -selection clipboard -t TARGETS 2>&1 | tr '\n' ' ')"
finish
