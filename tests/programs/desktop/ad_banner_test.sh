#!/usr/bin/env bash
# The ad banner external over a real window: the banner stands along the bottom edge of the stack's window, as wide
# as it, taller while the window is upright than on its side; it keeps to that edge when the window turns, and
# deleting it leaves nothing to be reached when the window turns again. No ad service serves it, which it reports.
#
#     ad_banner_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/ad_banner.kiv
wait_for_line "upright 0,430,320,480"
wait_for_line "error no ad service is available"
wait_for_line "turned 0,288,480,320"
wait_for_line "hidden tolvBanner: off screen"
wait_for_line "gone tolvBanner: not created yeat"
grep -q "CRITICAL" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
