#!/usr/bin/env bash
# The command line without a display: the usage and the version, what is said when no stack is named, and each option
# that the usage lists, doing what it says.
#
#     command_line_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

fail() {
    echo "$*"
    ((++failures))
}

# run ARGUMENT...: runs the program with no display, leaving $status, $output and $errors.
run() {
    output=$(
        env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$@" 2>"$folder/errors" </dev/null
        echo "x$?"
    )
    status=${output##*x}
    output=${output%x*}
    errors=$(<"$folder/errors")
}

# The usage is clean text: no tab, and every bracket closed on its own line.
checkUsage() {
    local words="$*"
    [[ $status == 0 && -z $errors ]] || fail "$words: expected status 0 and no errors, got $status and \"$errors\""
    [[ $output == "Vexel "*$'\n'"Usage: $program "* ]] || fail "$words: no usage on standard output: \"$output\""
    [[ $output != *$'\t'* ]] || fail "$words: the usage holds a tab"
    local line
    while IFS= read -r line; do
        [[ $(tr -cd '[' <<<"$line" | wc -c) == $(tr -cd ']' <<<"$line" | wc -c) ]] ||
            fail "$words: unbalanced brackets in \"$line\""
    done <<<"$output"
}

run --help
checkUsage --help
run -h
checkUsage -h
run -ui -h
checkUsage -ui -h
usage=$output

run --version
[[ $status == 0 && $output == "Vexel "+([0-9.])$'\n' && -z $errors ]] ||
    fail "--version: expected \"Vexel\" and a version, status 0, got $status and \"$output\" \"$errors\""

# Without a stack the program says what to do, with or without -ui, before it looks for a display.
for words in "" "-ui"; do
    # shellcheck disable=SC2086
    run $words
    [[ $status == 2 && -z $output && $errors == *"no stack file to run"*"--help"* ]] ||
        fail "\"$words\": expected status 2 and what to do, got $status and \"$errors\""
done

cat >"$folder/probe.kiv" <<'SCRIPT'
script "Probe"
on startUp
   write "arguments:" && $# && $0 && $1 & return to stdout
   write "screenNoPixmaps:" && the screenNoPixmaps & return to stdout
   write "secureMode:" && the secureMode & return to stdout
   if not the secureMode then
      -- A file opened for reading is mapped into memory, unless -m said not to.
      open file $0 for read
      open file "/proc/self/maps" for read
      read from file "/proc/self/maps" until eof
      write "mapped:" && (it contains "probe.kiv") & return to stdout
   end if
   quit 0
end startUp
SCRIPT
probe=$folder/probe.kiv

# expect_probe EXPECTED ARGUMENT...: the probe's report, with status 0 and nothing on standard error.
expect_probe() {
    local expected=$1
    shift
    run "$@"
    [[ $status == 0 && -z $errors && $output == "$expected" ]] ||
        fail "$*: expected $(printf %q "$expected"), got $status, $(printf %q "$output") and \"$errors\""
}

plain=$'screenNoPixmaps: false\nsecureMode: false\nmapped: true\n'
expect_probe "arguments: 2 $probe one"$'\n'"$plain" -ui "$probe" one
expect_probe "arguments: 2 $probe two"$'\n'"$plain" -u "$probe" two
expect_probe "arguments: 1 $probe "$'\n'$'screenNoPixmaps: true\nsecureMode: false\nmapped: false\n' \
    -ui -nopixmaps -mmap "$probe"
expect_probe "arguments: 1 $probe "$'\n'$'screenNoPixmaps: true\nsecureMode: false\nmapped: false\n' -ui -n -m "$probe"
for secure in -f -files; do
    expect_probe "arguments: 1 $probe "$'\n'$'screenNoPixmaps: false\nsecureMode: true\n' -ui "$secure" "$probe"
done
# After the stack file, -h, --help and --version are the stack's; the options that are only accepted change nothing.
expect_probe "arguments: 2 $probe --help"$'\n'"$plain" -ui "$probe" --help
expect_probe "arguments: 2 $probe -h"$'\n'"$plain" -ui -g +1+1 -v 3 -s +s -x -psn "$probe" -h
expect_probe "arguments: 2 $probe --version"$'\n'"$plain" -ui -geometry 1 -visualid 3 -sharedoff +sharedon -xftoff \
    "$probe" --version

# Started in the root, as a desktop may start it, the program works in its own folder; elsewhere it stays put.
cat >"$folder/folder.kiv" <<'SCRIPT'
script "Folder"
on startUp
   write the defaultFolder & return to stdout
   quit 0
end startUp
SCRIPT
for start in / "$folder"; do
    expected=$start
    [[ $start == / ]] && expected=$(dirname "$program")
    output=$(cd "$start" && env -u DISPLAY timeout 30 "$program" -ui "$folder/folder.kiv" 2>&1 </dev/null)
    [[ $output == "$expected" ]] || fail "started in $start: expected the folder $expected, got \"$output\""
done

# The options that the usage lists are all tried above.
for option in -u -ui -d -display -f -files -m -mmap -n -nopixmaps -h --help --version; do
    grep -qE -- "(^|[ ,])$option( |,|$)" <<<"$usage" || fail "the usage does not list $option"
done

((failures == 0))
