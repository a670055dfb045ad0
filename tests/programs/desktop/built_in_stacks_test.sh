#!/usr/bin/env bash
# The built-in stacks in real windows: an error that no script handles is shown with its message, object and line; a
# put into the message box opens it; a run whose argument is no stack says so and ends; and closing the last window ends
# the program, since the home stack does not stay open. A script-only stack whose script does not parse is shown in the dialog.
#
#     built_in_stacks_test.sh program
source "$(dirname "$0")/desktop.sh"

lacks_window() {
    ! has_window "$1"
}

picture() {
    [[ -n ${BUILT_IN_PICTURES:-} ]] && screenshot root "$BUILT_IN_PICTURES/$1.png"
}

# The stack reads the dialog's fields back while it is open: its mark, then the message, the handler and its object,
# and the line, which for a script-only stack is the line of its file, as a run without a user interface says.
start_desktop
start_stack tests/programs/desktop/stacks/errors.kiv
wait_for_window Errors || finish
wait_for_line ready
errors_window=$window
xdotool mousemove --window "$window" 50 50 click 1
wait_for_window "Message Box"
wait_for_window "Script Error" || finish
wait_for_line 'dialog:!|Chunk: no such object: "Missing"|in handler "mouseUp" of stack "Errors"|at line 19|'
picture error
activate_window && xdotool key Return
wait_until lacks_window "Script Error" || fail "Return left the error dialog open"

# The message box is a palette: closing it and the stack's window leaves nothing open. Palettes hide while the program
# has no focus, which a busy window manager can leave it without for a moment after the dialog goes: the focus is back
# with the stack's window and the message box shows before it is closed.
window=$errors_window
wait_for_focus
wait_for_window "Message Box"
close_window
wait_until lacks_window "Message Box" || fail "the message box did not close"
window=$errors_window
close_window
wait_until program_has_ended || fail "the program went on after its last window closed"

# A run whose stack file is not there says so and ends, without a window.
start_stack "$work/no such stack.kiv"
wait_until program_has_ended || fail "a run with no stack to open did not end"
wait_for_line "Startup error - $work/no such stack.kiv: no such file"
lacks_window "Message Box" || fail "a run with no stack to open opened the message box"

# A script-only stack whose script does not parse says so in the error dialog, with the line of its file, rather than
# opening a window that does nothing. The stack named first reads the dialog.
start_stack tests/programs/desktop/stacks/errors.kiv tests/programs/desktop/stacks/unparsed.kiv
wait_for_window "Script Error" || finish
wait_for_line 'dialog:!|Handler: end doesn'"'"'t match handler name: preOpenStack|in stack "Unparsed"|at line 5|'
activate_window && xdotool key Return
wait_until lacks_window "Script Error" || fail "Return left the parse error's dialog open"
logged opened && fail "the stack ran a handler of a script that does not parse"
finish
