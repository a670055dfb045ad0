#!/usr/bin/env bash
# The clipboard between the program and another one, xclip: text, HTML and a file list go both ways, and a path with
# "+" and "%" in it keeps them.
#
#     clipboard_test.sh program
source "$(dirname "$0")/desktop.sh"

clipboard_is() {
    [[ $(xclip -o -selection clipboard -t "$1" 2>/dev/null) == *"$2"* ]]
}

# Clicks at the given place; two clicks in one place would make a double click.
click() {
    : >"$log"
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

start_desktop
start_stack tests/programs/desktop/stacks/clipboard.kiv
wait_for_window Clipboard || finish
wait_for_line ready
wait_until clipboard_is UTF8_STRING "from the stack+1" || fail "xclip read: $(xclip -o -selection clipboard 2>&1)"
clipboard_is text/html "from the stack+1" || fail "no HTML: $(xclip -o -selection clipboard -t TARGETS 2>&1)"

# xclip keeps serving its selection in the background until the display ends.
printf '<b>bold</b> words' | xclip -i -selection clipboard -t text/html
click 50 50
wait_for_line "bold:true"
wait_for_line "text:bold words"

printf 'file:///tmp/a%%2Bb%%20c+d%%25.txt\r\n' | xclip -i -selection clipboard -t text/uri-list
click 200 150
wait_for_line "keys:files,text"
wait_for_line "files:/tmp/a+b c+d%.txt"

: >"$log"
xdotool mousemove --window "$window" 120 60 click 3
wait_for_line "files set"
wait_until clipboard_is text/uri-list $'file:///tmp/a%2Bb%20c.txt\r\nfile:///tmp/d.txt' ||
    fail "xclip read: $(xclip -o -selection clipboard -t text/uri-list 2>&1 | od -c | head -3)"
finish
