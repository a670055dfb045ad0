#!/usr/bin/env bash
# In secure mode every way of reaching files, folders, other programs and the network is refused as its word says,
# and the refusal touches nothing. Each line of secure_system_table.txt runs in a program of its own under strace,
# beside a folder of canary files: a system call that names the folder (an open, a stat, a test of access, a
# listing, a run program), a connection or a lookup on the network, a look for a camera, any other program that starts,
# or a canary stack's handler that runs, fails it.
#
#     secure_system_test.sh program
set -u
# Secure mode is what each run says, not what the environment that runs the test holds.
unset ZKNOFILES
program=$(realpath "$1")
table=$(dirname "$(realpath "$0")")/secure_system_table.txt

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
canary=$scratch/canary
failures=0

fail() {
    echo "$*"
    ((++failures))
}

make_canaries() {
    mkdir -p "$canary/folder"
    local handler
    {
        echo 'script "Canary"'
        for handler in startUp preOpenStack openStack libraryStack hello; do
            printf 'on %s\n   write "canary %s ran" & return to stderr\nend %s\n' "$handler" "$handler" "$handler"
        done
    } >"$canary/canary.kiv"
    echo text >"$canary/file.txt"
    printf '#!/bin/sh\ntouch "%s/ran"\n' "$canary" >"$canary/program"
    chmod +x "$canary/program"
    # A sound and a picture that would play and show, were they read.
    printf 'RIFF$\0\0\0WAVEfmt \20\0\0\0\1\0\1\0\100\37\0\0\100\37\0\0\1\0\10\0data\0\0\0\0' >"$canary/sound.wav"
    printf '\211PNG\r\n\32\n' >"$canary/image.png"
    printf 'not a font' >"$canary/font.ttf"
    printf 'not a module' >"$canary/extension.vxm"
    printf 'not a library' >"$canary/external.so"
}

# The stack that runs one line, and the one open beside it. The line's statements run once both are open.
make_stacks() {
    cat >"$scratch/secure.kiv" <<'STACK'
script "SecureSystem"
on startUp
   send "runLine" to me in 0 seconds
end startUp

on runLine
   local tStatements
   put $STATEMENTS into tStatements
   replace "\n" with return in tStatements
   try
      do tStatements
      write "ok" && the result & "|" & it & return to stdout
   catch tError
      write "error" && item 1 of line 1 of tError & return to stdout
   end try
   quit 0
end runLine
STACK
    printf 'script "Other"\n' >"$scratch/other.kiv"
}

# What the program did to the canaries, the network, other programs and cameras, as strace saw it.
touches() {
    local trace=$1
    grep -F "$canary" "$trace"
    grep -E '"/dev/(video|v4l)' "$trace"
    grep -E 'connect\(.*AF_INET|sendto\(.*AF_INET|bind\(.*AF_INET' "$trace"
    grep -E '"/etc/(hosts|resolv\.conf)"' "$trace"
    # Any other program that starts, but for GStreamer's own scanner of its plug-ins.
    grep -E 'execve\(' "$trace" | grep -v -e "execve(\"$program\"" -e 'gst-plugin-scanner' -e '= -1 E'
}

# Runs line N of the table's statements; its output, errors and trace go to files named after N. Secure mode comes
# from "-f" unless a third argument says "plain" (none) or "environment" (ZKNOFILES).
run_line() {
    local number=$1 statements=$2 switch=-f environment=()
    case ${3-} in
    plain) switch='' ;;
    environment) switch='' environment=(ZKNOFILES=1) ;;
    esac
    env ${environment[@]+"${environment[@]}"} STATEMENTS="$statements" ZKPATH="$canary" \
        strace -f -qq -s 4096 -e trace=%file,%network,getdents64 -o "$scratch/trace.$number" \
        "$program" -ui $switch "$scratch/secure.kiv" "$scratch/other.kiv" </dev/null >"$scratch/out.$number" \
        2>"$scratch/err.$number"
}

check_line() {
    local number=$1 expected=$2 statements=$3 actual
    actual=$(cat "$scratch/out.$number")
    [[ $actual == "$expected" ]] || fail "$statements: expected \"$expected\", got \"$actual\""
    if grep -q 'canary .* ran' "$scratch/err.$number"; then
        fail "$statements: a canary stack ran: $(grep 'canary' "$scratch/err.$number")"
    fi
    local touched
    touched=$(touches "$scratch/trace.$number")
    [[ -z $touched ]] || fail "$statements: touched $(echo "$touched" | cut -c1-300)"
}

strace -qq -o /dev/null true || { echo "strace cannot trace programs here"; exit 1; }
make_canaries
make_stacks

expectations=()
statements=()
while IFS=$'\t' read -r expected line; do
    [[ -z $expected || $expected == \#* ]] && continue
    line=${line//\$CANARY/$canary}
    statements+=("${line//\$SCRATCH/$scratch}")
    expected=${expected//\$CANARY/$canary}
    expectations+=("${expected//\$SCRATCH/$scratch}")
done <"$table"

# Four lines at a time: each waits only for its own program.
for ((number = 0; number < ${#statements[@]}; ++number)); do
    run_line "$number" "${statements[number]}" &
    if ((number % 4 == 3)); then
        wait
    fi
done
wait
for ((number = 0; number < ${#statements[@]}; ++number)); do
    check_line "$number" "${expectations[number]}" "${statements[number]}"
done
echo "${#statements[@]} ways tried in secure mode"
if [[ -e $canary/ran ]]; then
    fail "secure mode: a canary program ran"
fi

# The same stack without secure mode reaches the canaries, and strace sees it do so.
run_line plain "get shell(\"$canary/program\")\nget there is a file \"$canary/file.txt\"" plain
[[ $(cat "$scratch/out.plain") == "ok |true" ]] || fail "without secure mode: $(cat "$scratch/out.plain")"
if ! grep -q -F "$canary/file.txt" "$scratch/trace.plain" || [[ ! -e $canary/ran ]]; then
    fail "without secure mode: the canaries were not reached"
fi

# What secure mode keeps: the clips that a stack holds play, the video in a player of its own.
STATEMENTS="create stack \"Clips\"\nset the defaultStack to \"Clips\"
import audioClip from file \"$canary/sound.wav\"\nimport videoClip from file \"$canary/sound.wav\"
save stack \"Clips\" as \"$scratch/clips.kiv\"" "$program" -ui "$scratch/secure.kiv" </dev/null >/dev/null 2>&1
kept=$(STATEMENTS="set the defaultStack to \"Clips\"\nplay audioClip \"sound.wav\"\nplay videoClip \"sound.wav\"
get the number of players of this card" "$program" -ui -f "$scratch/secure.kiv" "$scratch/clips.kiv" </dev/null 2>&1)
[[ $kept == "ok |1" ]] || fail "secure mode: a stack's own clips gave \"$kept\""

# Secure mode names a folder of the user's that is not there, and makes none.
mkdir "$scratch/home"
named=$(STATEMENTS="get the documents folder" HOME=$scratch/home "$program" -ui -f "$scratch/secure.kiv" </dev/null 2>&1)
[[ $named == "ok |$scratch/home/Documents" ]] || fail "secure mode: the documents folder is \"$named\""
[[ -z $(ls -A "$scratch/home") ]] || fail "secure mode: the documents folder made $(ls -A "$scratch/home")"

# The environment turns secure mode on as the command line does, and so does a script, whatever it sets.
test_file="get there is a file \"$canary/file.txt\""
run_line environment "$test_file" environment
check_line environment "error 679" "ZKNOFILES=1: $test_file"
run_line script "set the secureMode to false\n$test_file" plain
check_line script "error 679" "set the secureMode to false: $test_file"

# In secure mode a file that is there is found no more than one that is not.
forms=("get the short name of stack \"%s\"" "start using stack \"%s\"" "go stack \"%s\""
    "send \"hello\" to stack \"%s\"" "set the filename of stack \"Other\" to \"%s\"\\nrevert"
    "create image \"Picture\"\\nset the filename of image \"Picture\" to \"%s\""
    "create player \"Movie\"\\nset the filename of player \"Movie\" to \"%s\""
    "play \"%s\"" "play videoclip \"%s\"")
for form in "${forms[@]}"; do
    # shellcheck disable=SC2059
    there=$(printf "$form" "$canary/canary.kiv")
    # shellcheck disable=SC2059
    missing=$(printf "$form" "$scratch/missing.kiv")
    refused=$(STATEMENTS=$there "$program" -ui -f "$scratch/secure.kiv" "$scratch/other.kiv" </dev/null 2>&1)
    absent=$(STATEMENTS=$missing "$program" -ui -f "$scratch/secure.kiv" "$scratch/other.kiv" </dev/null 2>&1)
    [[ $refused == "$absent" ]] || fail "secure mode: $there gave \"$refused\", where a missing file gives \"$absent\""
done

((failures == 0))
