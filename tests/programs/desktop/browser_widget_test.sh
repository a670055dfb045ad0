#!/usr/bin/env bash
# The browser widget in a real window, with pages from a server on 127.0.0.1: the page shows, the script reads its
# address and title and runs JavaScript, the page's calls of "vexel" reach the script's handlers with their arguments,
# and a page of frames reports each frame's load.
#
#     browser_widget_test.sh program
source "$(dirname "$0")/desktop.sh"

# The program never links WebKit: the plug-in is opened when a page is first shown.
ldd "$program" | grep -qi -e webkit -e javascriptcore && fail "the program links WebKit"

/usr/bin/python3 tests/programs/desktop/browser/serve.py "$work/port" &
pids+=($!)
wait_until test -s "$work/port" || { echo "the page server did not start"; exit 1; }
export PAGE_URL=http://127.0.0.1:$(cat "$work/port")/
export NEXT_PAGE=$work/next

start_desktop
start_stack tests/programs/desktop/stacks/browser.kiv
wait_for_window Browser || finish
wait_for_line ready
page=${PAGE_URL}page.html
wait_for_line "navigate begin $page"
wait_for_line "document begin $page"
wait_for_line "document complete $page"
wait_for_line "navigate complete $page"
wait_for_line "title Local Page"
wait_for_line "url $page"
wait_for_line "answer 42"
wait_for_line "did called"
wait_for_line "called text,true,42,1.5,6"
wait_for_line "array 1,2,x"
wait_for_line "object true,3"
wait_for_line "cyclic 0"
logged "unnamed was heard" && fail "a handler that the widget does not name was heard"

# The page's red fills the widget, and the card beside it is not red.
import -window "$window" "$work/shot.png"
inside=$(convert "$work/shot.png" -format '%[pixel:p{150,100}]' info:)
beside=$(convert "$work/shot.png" -format '%[pixel:p{350,250}]' info:)
[[ $inside == "srgb(255,0,0)" ]] || fail "the page shows $inside"
[[ $beside != "$inside" ]] || fail "the card beside the widget shows the page's colour"

touch "$NEXT_PAGE"
frames=${PAGE_URL}frames.html
wait_for_line "navigate begin $frames"
for frame in frame1 frame2; do
    wait_for_line "frame begin $PAGE_URL$frame.html"
    wait_for_line "frame complete $PAGE_URL$frame.html"
done
wait_for_line "navigate complete $frames"
# Frames have no navigation of their own.
grep -q "^navigate .*frame[12]" "$log" && fail "a frame's load was told as a navigation"
grep -qi "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
