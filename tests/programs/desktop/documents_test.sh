#!/usr/bin/env bash
# The document external's open-in menu lists the applications of the file's type, here a desktop entry of the test's
# own that records its argument, and starts the one chosen with the file; its preview shows until "Done", and so does
# one opened from its options menu.
#
#     documents_test.sh program
source "$(dirname "$0")/desktop.sh"

export DOCUMENT="$work/a note with blanks.txt"
echo "plain text" >"$DOCUMENT"
# Only the test's desktop entry opens text: the data folders are its own and the system's MIME database.
export XDG_DATA_HOME=$work/data
export XDG_DATA_DIRS=$work/none:/usr/share/mime/..
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
# The record is renamed into place whole, so that the test never reads it half written.
cat >"$work/recorder" <<RECORDER
#!/bin/sh
printf '%s\n' "\$@" > "$work/recorded.part" && mv "$work/recorded.part" "$work/recorded"
RECORDER
chmod +x "$work/recorder"
cat >"$XDG_DATA_HOME/applications/vxrecorder.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$work/recorder %f
MimeType=text/plain;
ENTRY
# The index that update-desktop-database would write, through which GIO finds the entries of a type.
printf '[MIME Cache]\ntext/plain=vxrecorder.desktop;\n' >"$XDG_DATA_HOME/applications/mimeinfo.cache"

recorded() {
    [[ -f $work/recorded ]]
}

transient_window() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "WM_TRANSIENT_FOR(WINDOW)" && echo "$id" && return
    done
    return 1
}

start_desktop
start_stack tests/programs/desktop/stacks/documents.kiv
wait_for_line "canOpen true"
wait_until has_menu_window || fail "the open-in menu did not show; the log has: $(tr '\n' '|' <"$log")"
xdotool key Down Return
wait_until recorded || fail "the recorder never ran; the log has: $(tr '\n' '|' <"$log")"
recorded && [[ $(cat "$work/recorded") == "$DOCUMENT" ]] || fail "the recorder was given: $(cat "$work/recorded" 2>&1)"
wait_for_line "tolvDoc: menu shown"
wait_until transient_window >/dev/null || fail "no preview showed"
preview=$(transient_window)
[[ -n ${DOCUMENTS_SNAPSHOT-} && -n $preview ]] && screenshot "$preview" "$DOCUMENTS_SNAPSHOT"
# The text shows under the preview's heading, clear of its left edge.
darkest() {
    screenshot "$preview" "$work/preview.png"
    convert "$work/preview.png" -crop "$1" -colorspace gray -format '%[fx:minima]' info:
}
text_shown() { awk -v v="$(darkest 240x60+0+45)" 'BEGIN { exit !(v < 0.5) }'; }
if [[ -n $preview ]]; then
    wait_until text_shown || fail "the preview shows no text"
    awk -v v="$(darkest 8x60+0+45)" 'BEGIN { exit !(v > 0.9) }' || fail "the text touches the preview's left edge"
fi
if [[ -n $preview ]]; then
    eval "$(xdotool getwindowgeometry --shell "$preview")"
    xdotool mousemove --window "$preview" $((WIDTH - 30)) 18 click 1
fi
wait_for_line "tolvDoc: preview shown"
# A preview opened from the options menu keeps the command waiting until the preview has closed as well.
wait_for_line options
wait_until has_menu_window || fail "the options menu did not show; the log has: $(tr '\n' '|' <"$log")"
xdotool key Down Return
wait_until transient_window >/dev/null || fail "no preview showed from the options menu"
preview=$(transient_window)
sleep 0.5
logged "options tolvDoc: menu shown" && fail "the options menu returned while its preview was up"
if [[ -n $preview ]]; then
    eval "$(xdotool getwindowgeometry --shell "$preview")"
    xdotool mousemove --window "$preview" $((WIDTH - 30)) 18 click 1
fi
wait_for_line "options tolvDoc: menu shown"
grep -qE "CRITICAL|WARNING" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
