#!/usr/bin/env bash
# Without a user interface the toolkit is never loaded: no library of GTK or GDK is mapped into the program.
#
#     no_toolkit_test.sh program
source "$(dirname "$0")/desktop.sh"

# The display is there, so the program could load the toolkit if it meant to.
start_desktop
start_stack -ui tests/programs/desktop/stacks/waiting.kiv
wait_for_line ready
maps=$(cat "/proc/$program_pid/maps")
grep -q "libvexel-gtk\|libgtk-3\|libgdk-3" <<<"$maps" && fail "the toolkit is mapped: $(grep -o '/[^ ]*\(gtk\|gdk\)[^ ]*' <<<"$maps" | sort -u)"
# And with a user interface it is, which shows that the test can see it.
start_stack tests/programs/desktop/stacks/waiting.kiv
wait_until grep -q libgtk-3 "/proc/$program_pid/maps" || fail "the toolkit is not mapped with a user interface"
finish
