#!/usr/bin/env bash
# On a machine without WebKit the program still opens its windows, and a browser widget says that it has no web engine
# to show a page with, not that there is no display. The program runs from a folder that holds every plug-in of its
# own but the web view's, which is where it looks for them.
#
#     browser_without_web_engine_test.sh program
source "$(dirname "$0")/desktop.sh"

mkdir "$work/bin"
cp "$program" "$work/bin/"
for plugin in "$(dirname "$program")"/*.so; do
    [[ $(basename "$plugin") == libvexel-webkit.so ]] || ln -s "$plugin" "$work/bin/"
done
program=$work/bin/$(basename "$program")

start_desktop
start_stack tests/programs/desktop/stacks/no_web_engine.kiv
wait_for_window "No Web Engine" || finish
wait_for_line "do The browser cannot show a page without a web engine."
grep -qi "^error" "$log" && fail "the stack failed: $(cat "$log")"
finish
