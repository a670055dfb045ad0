#!/usr/bin/env bash
# An old-style external that waits on the engine's run loop learns from the wait's failure that the program is
# quitting, rather than waiting on while nothing more can come.
#
#     xtable_wait_test.sh program
set -u
program=$(realpath "$1")
external=$(dirname "$program")/externals/vxold.so

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/wait.kiv" <<'STACK'
script "XtableWait"
on startUp
   set the externals of me to $EXTERNAL
   go stack (the short name of me)
   send "quitSoon" to me in 10 milliseconds
   write vxoldWaitUntilFailed(1000) & return to stdout
end startUp

on quitSoon
   quit 0
end quitSoon
STACK

EXTERNAL=$external timeout 60 "$program" -ui "$scratch/wait.kiv" </dev/null >"$scratch/actual" 2>&1
status=$?
# Waits before the quit may end on other events; the one that runs the quit fails, and the external stops there.
if [[ "$(cat "$scratch/actual")" != "failed after "* ]] || [ $status -ne 0 ]; then
    echo "the external's waits went on after the quit (exit status $status):"
    cat "$scratch/actual"
    exit 1
fi
