#!/usr/bin/env bash
# A termination signal asks the scripts first: "shutDownRequest" that passes lets the engine send "shutDown" and quit,
# one that is handled keeps it running. Quitting with a child process open ends the child too. The user signals
# become "signal" messages.
#
#     termination_test.sh program
set -u

program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

fail() {
    echo "$*"
    ((++failures))
}

# start SCRIPT: runs the stack in the background, its output in $folder/output; $engine is the program's process id
# and $runner that of the timeout around it, which kills a program that refuses to quit.
start() {
    : >"$folder/output"
    timeout --kill-after=5 30 "$program" -ui "$1" >"$folder/output" 2>&1 </dev/null &
    runner=$!
    engine=
    for _ in $(seq 100); do
        engine=$(pgrep -P "$runner") && return
        sleep 0.1
    done
}

# await TEXT: waits up to ten seconds for TEXT to show in the output.
await() {
    for _ in $(seq 100); do
        grep -q -- "$1" "$folder/output" && return 0
        sleep 0.1
    done
    fail "expected \"$1\" in the output, got: $(cat "$folder/output")"
    return 1
}

cat >"$folder/passes.kiv" <<'SCRIPT'
script "Passes"
on startUp
   open process "sleep 60" for read
   write "child:" & the result & ":" & return to stdout
   write "ready" & return to stdout
   wait 20 seconds with messages
   write "not asked" & return to stdout
   quit 1
end startUp
on shutDownRequest
   write "asked" & return to stdout
   pass shutDownRequest
end shutDownRequest
on shutDown
   write "down" & return to stdout
end shutDown
SCRIPT

start "$folder/passes.kiv"
if await ready; then
    child=$(pgrep -P "$engine" -x sleep)
    kill -TERM "$engine"
    wait "$runner"
    status=$?
    [[ $(cat "$folder/output") == $'child::\nready\nasked\ndown' ]] || fail "passed request: got $(cat "$folder/output")"
    ((status == 0)) || fail "passed request: expected status 0, got $status"
    if [[ -n $child ]] && kill -0 "$child" 2>/dev/null; then
        fail "the child $child outlived the engine"
        kill "$child"
    fi
    [[ -n $child ]] || fail "no child process was started"
fi

cat >"$folder/refuses.kiv" <<'SCRIPT'
script "Refuses"
on startUp
   write "ready" & return to stdout
   wait 20 seconds with messages
end startUp
-- The signal is refused; the quit that follows asks again, and is let through.
on shutDownRequest
   global gAsked
   if gAsked then
      write "allowed" & return to stdout
      pass shutDownRequest
   end if
   put true into gAsked
   write "refused" & return to stdout
   send "finish" to me in 0 seconds
end shutDownRequest
on finish
   quit 4
end finish
on shutDown
   write "down" & return to stdout
end shutDown
SCRIPT

start "$folder/refuses.kiv"
if await ready; then
    kill -TERM "$engine"
    wait "$runner"
    status=$?
    [[ $(cat "$folder/output") == $'ready\nrefused\nallowed\ndown' ]] || fail "refused request: got $(cat "$folder/output")"
    ((status == 4)) || fail "refused request: expected status 4, got $status"
fi

# A key that loops hears the request as every other loop does, however many keys are left to make.
for target in 'tLines' 'field "List"'; do
    cat >"$folder/sorts.kiv" <<SCRIPT
script "Sorts"
on startUp
   local tLines
   create field "List"
   put "b" & return & "a" & return & "c" into tLines
   put tLines into field "List"
   write "ready" & return to stdout
   sort lines of $target by spin(each)
   write "sorted" & return to stdout
end startUp
function spin pValue
   repeat forever
      add 1 to tCount
   end repeat
end spin
on shutDown
   write "down" & return to stdout
end shutDown
SCRIPT
    start "$folder/sorts.kiv"
    if await ready; then
        kill -TERM "$engine"
        wait "$runner"
        status=$?
        [[ $(cat "$folder/output") == $'ready\ndown' ]] || fail "sorting $target: got $(cat "$folder/output")"
        ((status == 0)) || fail "sorting $target: expected status 0, got $status"
    fi
done

cat >"$folder/user.kiv" <<'SCRIPT'
script "User"
on startUp
   write "ready" & return to stdout
   wait 20 seconds with messages
end startUp
on signal pNumber
   write "signal " & pNumber & return to stdout
   if pNumber is 2 then quit 0
end signal
SCRIPT

start "$folder/user.kiv"
if await ready; then
    kill -USR1 "$engine"
    await "signal 1" && kill -USR2 "$engine"
    wait "$runner"
    [[ $(cat "$folder/output") == $'ready\nsignal 1\nsignal 2' ]] || fail "user signals: got $(cat "$folder/output")"
fi

((failures == 0))
