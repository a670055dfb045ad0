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
export PRINTED=$work/printed.pdf
# A port that was free a moment ago, and that nothing listens on.
export CLOSED_URL=http://127.0.0.1:$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')/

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

# The page's red fills the widget, once WebKit has drawn it, and the card beside it is not red.
shows_the_page() {
    screenshot "$window" "$work/shot.png"
    inside=$(convert "$work/shot.png" -format '%[pixel:p{150,100}]' info:)
    [[ $inside == "srgb(255,0,0)" ]]
}
wait_until shows_the_page || fail "the page shows $inside"
beside=$(convert "$work/shot.png" -format '%[pixel:p{350,250}]' info:)
[[ $beside != "$inside" ]] || fail "the card beside the widget shows the page's colour"

touch "$NEXT_PAGE"
# The printed card shows the page, from the last picture that the web view took of it; at 72 pixels to the inch the
# card lies at the margins' corner of its page.
wait_for_line "printed "
pdftoppm -r 72 -png "$PRINTED" "$work/page"
printed=$(convert "$work/page-1.png" -format '%[pixel:p{222,172}]' info:)
[[ $printed == "srgb(255,0,0)" ]] || fail "the printed page shows $printed"
frames=${PAGE_URL}frames.html
wait_for_line "navigate begin $frames"
for frame in frame1 frame2; do
    wait_for_line "frame begin $PAGE_URL$frame.html"
    wait_for_line "frame complete $PAGE_URL$frame.html"
done
wait_for_line "navigate complete $frames"

# A page given as text is shown and read back, but not told as a navigation; going back shows the frames again.
wait_for_line "html true"
grep -q "^navigate begin http://vexel.invalid" "$log" && fail "a page given as text was told as a navigation"
wait_until eval 'log_since "html true" | grep -q "^navigate begin $PAGE_URL"' || fail "going back began no navigation"
wait_for_line "unhandled mailto:someone@example.invalid"
wait_for_line "navigate failed $CLOSED_URL true"
# The failure is told once, with no page about it that loads after.
[[ $(grep -c "^navigate begin $CLOSED_URL" "$log") == 1 ]] || fail "the failed address was navigated to again"
wait_for_line "agent VexelTest/1"
wait_for_line "handlers true"
wait_for_line "finished done"
# Interrupted while it waits for the page, the script stops waiting, and the engine carries on.
wait_for_line busy
kill -INT "$program_pid"
wait_for_line "carried on"
logged "called late,,,,1" && fail "a page called a handler after the names were taken away"
logged "called from a frame,,,,1" && fail "a frame called a handler past the page's object"
# Frames have no navigation of their own.
grep -q "^navigate .*frame[12]" "$log" && fail "a frame's load was told as a navigation"
grep -qi "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
