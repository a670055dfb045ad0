#!/usr/bin/env bash
# The file, folder and colour panels in real windows: each opens with its title, starts in the folder it was given,
# and answers what was typed or chosen, or Cancel.
#
#     panels_test.sh program
source "$(dirname "$0")/desktop.sh"

# Gives the panel with this title the focus, and then sends it the keys; the panel fills its list of files a moment
# after it takes the focus. Each panel is a new window, and the one before it may still show for a moment, so the
# search passes over that one.
last_panel=""
answer_with() {
    local title=$1
    shift
    focus_window "$title" "$last_panel" || return
    last_panel=$window
    sleep 0.5
    [[ -n ${PANELS_PICTURES:-} ]] && screenshot root "$PANELS_PICTURES/$(tr ' ' _ <<<"$title").png"
    xdotool "$@"
}

# The file chooser keeps its settings; here they stay in memory.
export GSETTINGS_BACKEND=memory
folder=$work/notes
mkdir -p "$folder/drafts"
echo one >"$folder/a+b.txt"
echo two >"$folder/c.txt"
echo three >"$folder/d.md"

start_desktop
start_stack tests/programs/desktop/stacks/panels.kiv "$folder"
wait_for_window Panels || finish
wait_for_line ready
xdotool mousemove --window "$window" 50 50 click 1

# A typed path is taken as it stands.
answer_with "Open Note" type "$folder/a+b.txt"
sleep 0.3
xdotool key Return
wait_for_line "file:$folder/a+b.txt:"
# The list shows only the files of the first type, and the answer names the type.
answer_with "Open Notes" key Return
wait_for_line "files:$folder/a+b.txt:Notes"
answer_with "Open Notes" key Escape
wait_for_line "files::Cancel"
answer_with "Save Note" key Return
wait_for_line "save:$folder/untitled.txt:"
answer_with "Choose Folder" key Return
wait_for_line "folder:$folder:"
# Return takes the colour that the panel starts with, not a swatch of its palette.
answer_with "Colour" key Return
wait_for_line "color:0,128,255:"
answer_with "Colors" key Escape
wait_for_line "color::Cancel"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
