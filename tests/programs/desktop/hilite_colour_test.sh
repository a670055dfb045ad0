#!/usr/bin/env bash
# The hilite colour starts as the desktop's own background of selected text: a theme of its own, which colours that
# background, gives the program its colour.
#
#     hilite_colour_test.sh program
source "$(dirname "$0")/desktop.sh"

theme=$work/data/themes/Hilite/gtk-3.0
mkdir -p "$theme"
cat >"$theme/gtk.css" <<'CSS'
selection { background-color: #102030; color: #ffffff; }
CSS
export XDG_DATA_HOME=$work/data GTK_THEME=Hilite

start_desktop
start_stack tests/programs/desktop/stacks/hilite_colour.kiv
wait_until has_events 1 || fail "the stack reported nothing: $(tr '\n' '|' <"$log")"
expect_events "hiliteColor 16,32,48"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
