#!/usr/bin/env bash
# A start-up that cannot go on says why on standard error, in its one line, and ends with its status. A stack file that
# cannot be read is named, with the reason; a file read as a script without handlers says so first.
#
#     startup_failures_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$(realpath "$1")
failures=0

# expect STATUS TEXT ARGUMENTS...: the program must end with STATUS and print exactly TEXT on standard error.
expect() {
    local expected_status=$1 expected_text=$2
    shift 2
    local errors status
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$@" 2>&1 >/dev/null </dev/null)
    status=$?
    if ((status != expected_status)) || [[ $errors != "$expected_text" ]]; then
        echo "$program $*: expected status $expected_status and \"$expected_text\", got $status and \"$errors\""
        ((++failures))
    fi
}

expect 255 "Startup error - can't open the display (-ui runs without one)" examples/hello.kiv
# A name that is no stack file says which it is and why.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
: >"$folder/empty.kiv"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$folder/picture.png"
printf '%%PDF-1.4\n%%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n' >"$folder/paper.pdf"
printf 'some notes\nwith no handler\n' >"$folder/notes.txt"
expect 2 "Startup error - tests/no-such-stack.kiv: no such file" -ui tests/no-such-stack.kiv
expect 2 "Startup error - $folder: is a folder" -ui "$folder"
# Each is read as a script first, which has no handlers.
for file in empty.kiv picture.png paper.pdf notes.txt; do
    expect 2 "$program: Script has no handlers"$'\n'"Startup error - $folder/$file: not a stack file" -ui "$folder/$file"
done
expect 2 "$program: Script has no handlers"$'\n'"Startup error - /etc/passwd: not a stack file" -ui /etc/passwd
# The superuser reads any file, so only another user meets one that can't be read.
if (($(id -u) != 0)); then
    printf 'script "Unreadable"\n' >"$folder/unreadable.kiv"
    chmod 000 "$folder/unreadable.kiv"
    expect 2 "Startup error - $folder/unreadable.kiv: can't be read" -ui "$folder/unreadable.kiv"
fi
# A word before the stack file that looks like an option and is none is a slip, not a file name.
for slip in --hepl -top -i; do
    expect 2 "$program: unknown option $slip
\"$program --help\" lists the options." -ui "$slip" examples/hello.kiv
    expect 2 "$program: unknown option $slip
\"$program --help\" lists the options." "$slip"
done
# An option without its value names what is missing.
expect 255 "$program: bad display name" -ui -display
expect 255 "$program: bad display name" -ui -d -u
expect 255 "$program: bad visual id" -ui -visualid none
expect 255 "$program: bad visual id" -ui -v 12x
expect 255 "$program: bad geometry" -ui -geometry

((failures == 0))
