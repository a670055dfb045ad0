#!/usr/bin/env bash
# An external that asks for the engine's view gets the default stack's window and the toolkit's container of it.
#
#     external_view_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/external_view.kiv
wait_until grep -q "," "$log" || fail "the external said nothing: $(cat "$log")"
IFS=, read -r view window <"$log"
[[ $view == "$window with a container" ]] || fail "expected the window $window with a container, got: $view"
finish
