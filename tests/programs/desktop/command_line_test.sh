#!/usr/bin/env bash
# The command line on a display: the usage and the version end the program at once without a window, a command line
# without a stack, with an unknown option or with a file that is no stack says what is wrong, and -display names the
# display to open.
#
#     command_line_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop

# expect_at_once STATUS PATTERN ARGUMENT...: the program ends by itself with STATUS, its output matching PATTERN.
expect_at_once() {
    local expected_status=$1 pattern=$2
    shift 2
    local output status
    output=$(timeout 20 "$program" "$@" 2>&1 </dev/null)
    status=$?
    [[ $status == "$expected_status" && $output == $pattern ]] ||
        fail "$*: expected status $expected_status and \"$pattern\", got $status and \"$output\""
}

expect_at_once 0 "Vexel "*"Usage: "*"--help"* --help
expect_at_once 0 "Vexel "*"Usage: "*"--help"* -h
expect_at_once 0 "Vexel "[0-9]* --version
expect_at_once 2 *"no stack file to run"*"--help"*
# A slip or a name that is no stack gets its one line, where it once got an empty message box.
expect_at_once 2 *"unknown option --hepl"*"--help"* --hepl
expect_at_once 2 "Startup error - tests/no-such-stack.kiv: no such file" tests/no-such-stack.kiv
expect_at_once 2 "Startup error - docs: is a folder" docs
expect_at_once 2 "Startup error - docs/address_book.png: not a stack file" docs/address_book.png
expect_at_once 2 "Startup error - README.md: not a stack file" README.md
[[ -z $(search_windows --name .) ]] || fail "a window was left behind: $(search_windows --name .)"

# The display given on the command line is the one used, with none in the environment.
display=$DISPLAY
: >"$log"
env -u DISPLAY "$program" -display "$display" tests/programs/desktop/stacks/command_line.kiv "Named display" \
    2>>"$log" >/dev/null </dev/null &
program_pid=$!
pids+=($program_pid)
wait_for_window "Named display" || finish
wait_for_line "opened on "
wmctrl -i -c "$window"
wait_until program_has_ended || fail "the program did not end when its window closed"
wait "$program_pid"
status=$?
((status == 0)) || fail "the program ended with status $status"
finish
