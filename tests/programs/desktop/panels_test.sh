#!/usr/bin/env bash
# The file, folder and colour panels in real windows: each opens with its title, starts in the folder it was given,
# and answers what was typed or chosen, or Cancel. The colour panel keeps its own title, offers no close button and
# keeps the keyboard from the program's windows; a sheet keeps it from its own window only.
#
#     panels_test.sh program
source "$(dirname "$0")/desktop.sh"

# Gives the panel with this title the focus. Each panel is a new window, and the one before it may still show for a
# moment, so the search passes over that one.
last_panel=""
focus_panel() {
    focus_window "$1" "$last_panel" || return
    last_panel=$window
    [[ -n ${PANELS_PICTURES:-} ]] && screenshot root "$PANELS_PICTURES/$(tr ' ' _ <<<"$1").png"
    return 0
}

# answer_with TITLE LINE KEY...: gives the panel with this title the focus and presses the keys until the stack writes
# this line.
answer_with() {
    focus_panel "$1" || return
    shift
    press_until "$@"
}

# press_until LINE KEY...: presses the keys in the panel that has the focus until it goes, and expects the stack to
# write this line. The panel fills its list of files a moment after it takes the focus, and a key pressed meanwhile may
# do nothing; so the keys are pressed again while the panel stays up without an answer.
press_until() {
    wait_until answered "$@"
    wait_for_line "$1"
}

answered() {
    local line=$1
    shift
    logged "$line" || ! is_shown "$window" && return 0
    xdotool key "$@"
    sleep 1
    return 1
}

# The file chooser keeps its settings; here they stay in memory.
export GSETTINGS_BACKEND=memory
folder=$work/notes
mkdir -p "$folder/drafts"
echo one >"$folder/a+b.txt"
echo two >"$folder/c.txt"
echo three >"$folder/d.md"
# A link that leads nowhere is no file of any type, and the list of a type leaves it out, though its name would sort
# first.
ln -s "$folder/gone" "$folder/0.txt"

start_desktop
start_stack tests/programs/desktop/stacks/panels.kiv "$folder"
wait_for_window Panels || finish
wait_for_line ready
xdotool mousemove --window "$window" 50 50 click 1

# A typed path is taken as it stands.
focus_panel "Open Note" && xdotool type "$folder/a+b.txt"
press_until "file:$folder/a+b.txt:" Return
# The list shows only the files of the first type, and the answer names the type.
answer_with "Open Notes" "files:$folder/a+b.txt:Notes" Return
answer_with "Open Notes" "files::Cancel" Escape
answer_with "Save Note" "save:$folder/untitled.txt:" Return
# Saved over a file that is there, the panel asks whether to replace it, and Return does.
answer_with "Replace Note" "replace:$folder/c.txt:" Return
answer_with "Choose Folder" "folder:$folder:" Return
# Return takes the colour that the panel starts with, not a swatch of its palette. The panel asked for with a title of
# its own still has the panel's; the window manager is told that it can't be closed (the second field's bit 0x20 is
# "close" taken away from "all").
focus_panel "Colors" || finish
[[ $(xprop -id "$window" _MOTIF_WM_HINTS) == *"= 0x1, 0x21,"* ]] ||
    fail "the colour panel can be closed: $(xprop -id "$window" _MOTIF_WM_HINTS)"
# While it is up, no window of the program takes the keyboard: one given it hands it back to the panel, unresumed.
resumes=$(grep -c "^resumeStack$" "$log")
xdotool windowfocus "$(window_named Panels)"
wait_until prints Colors xdotool getwindowfocus getwindowname || fail "the stack's window kept the keyboard"
[[ $(grep -c "^resumeStack$" "$log") == "$resumes" ]] || fail "the stack resumed under the colour panel"
press_until "color:0,128,255:" Return
answer_with "Colors" "color::Cancel" Escape
# A sheet keeps the keyboard from its own window only: another window takes keys meanwhile, and the sheet's own hands
# the keyboard back to the sheet.
focus_panel "Sheet Note" || finish
sheet=$window
keys_reach_panels() {
    xdotool windowfocus "$(window_named Panels)" key k
    sleep 0.3
    logged "keyDown k"
}
wait_until keys_reach_panels || fail "the other window took no keys while a sheet was up"
xdotool windowfocus "$(window_named Other)"
wait_until prints "Sheet Note" xdotool getwindowfocus getwindowname || fail "the sheet's window kept the keyboard"
window=$sheet
press_until "sheet::Cancel" Escape
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
