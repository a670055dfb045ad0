#!/usr/bin/env bash
# The settings external's screen, made from a settings bundle, shows above the stack's window; a name typed into it
# is set, and "Done" takes the screen away and lets the script go on.
#
#     settings_screen_test.sh program
source "$(dirname "$0")/desktop.sh"

export SETTINGS_FOLDER=$work/app
export XDG_CONFIG_HOME=$work/config
mkdir -p "$SETTINGS_FOLDER"
ln -s "$PWD/tests/scripts/externals/Settings.bundle" "$SETTINGS_FOLDER/Settings.bundle"

transient_windows() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "WM_TRANSIENT_FOR(WINDOW)" && echo "$id"
    done
}

has_transient_window() {
    [[ -n $(transient_windows) ]]
}

has_no_transient_window() {
    [[ -z $(transient_windows) ]]
}

start_desktop
start_stack tests/programs/desktop/stacks/settings_screen.kiv
wait_for_line showing
wait_until has_transient_window || { fail "the settings screen did not show; the log has: $(tr '\n' '|' <"$log")"; finish; }
screen=$(transient_windows | head -n 1)
wait_until is_drawn "$screen" || fail "the settings screen was never drawn"
window=$screen
activate_window
[[ -n ${SETTINGS_SNAPSHOT-} ]] && screenshot "$screen" "$SETTINGS_SNAPSHOT"
eval "$(xdotool getwindowgeometry --shell "$screen")"
# The name's entry is the first row under the heading of the group; "Done" is at the top right.
xdotool mousemove --window "$screen" $((WIDTH - 80)) 103 click 1
xdotool key ctrl+a
xdotool type "Zed"
[[ -n ${SETTINGS_SNAPSHOT-} ]] && sleep 0.5 && screenshot "$screen" "${SETTINGS_SNAPSHOT%.png}-typed.png"
xdotool mousemove --window "$screen" $((WIDTH - 40)) 22 click 1
wait_for_line "closed Zed"
# The window goes from the screen a moment after the stack hears it closed.
wait_until has_no_transient_window || fail "the settings screen is still there"
finish
