#!/usr/bin/env bash
# The tool in effect, not the tool chosen, decides which menu bar shows: with the pointer tool chosen and a default
# menu bar, a modeless stack, which is browsed, shows its own menu bar, and a top-level stack without one the default.
#
#     menubar_tool_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/menubar_tool.kiv
wait_for_line ready
focus_window Floater
xdotool mousemove --window "$window" 150 150 click 1
wait_for_line "menu Float in Floater"
focus_window ToolBars
xdotool mousemove --window "$window" 150 150 click 1
wait_for_line "menu Def in ToolBars"
grep -q "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
