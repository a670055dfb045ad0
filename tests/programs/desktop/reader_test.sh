#!/usr/bin/env bash
# The PDF reader external shows nothing for a missing file or a locked one without its password; with the password it
# shows the first page as pdftoppm renders it, turns to the second, and goes when "Done" is pressed.
#
#     reader_test.sh program
source "$(dirname "$0")/desktop.sh"

export READER_FOLDER=$work
judge=tests/programs/desktop/pdf_judge.py
/usr/bin/python3 "$judge" make "$work/open.pdf"
qpdf --encrypt sesame owner 256 -- "$work/open.pdf" "$work/locked.pdf"
qpdf --decrypt --password=sesame "$work/locked.pdf" "$work/plain.pdf"

viewer_window() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "WM_TRANSIENT_FOR(WINDOW)" && echo "$id" && return
    done
    return 1
}

# shows_page PAGE SHOT: whether the viewer, photographed into SHOT, shows that page of the plain copy as pdftoppm renders
# it. The viewer draws a while after it shows or turns a page, so the tests ask again until it does; $verdict keeps the
# judge's last word.
shows_page() {
    verdict="no picture was taken"
    screenshot "$viewer" "$2" || return 1
    verdict=$(/usr/bin/python3 "$judge" compare "$2" "$work/plain.pdf" "$1" 2>&1)
    [[ $verdict == same ]]
}

start_desktop
start_stack tests/programs/desktop/stacks/reader.kiv
wait_for_line "missing "
wait_for_line "locked"
wait_for_line "reading"
wait_until viewer_window >/dev/null || { fail "no viewer showed"; finish; }
viewer=$(viewer_window)
wait_until shows_page 1 "$work/shot.png" || fail "the first page is not pdftoppm's: $verdict"
[[ -n ${READER_SNAPSHOT-} ]] && cp "$work/shot.png" "$READER_SNAPSHOT"
# The button after the page count turns to the next page.
xdotool mousemove --window "$viewer" 122 20 click 1
wait_until shows_page 2 "$work/second.png" || fail "the second page is not pdftoppm's: $verdict"
eval "$(xdotool getwindowgeometry --shell "$viewer")"
logged read && fail "the reader returned before Done"
xdotool mousemove --window "$viewer" $((WIDTH - 30)) 18 click 1
wait_for_line "read"
finish
