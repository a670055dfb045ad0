#!/usr/bin/env bash
# Saving a stack where the disk is full, where the file is read-only, and with the program killed in the middle of
# saves: each time the file afterwards is the old stack or the new one, whole, with nothing else beside it. A save
# that succeeds keeps the old file's permissions, a link to the stack stays a link, and a file that the save did not
# make is never touched.
#
#     save_failures_test.sh program
set -u
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
stack=$scratch/tree.stack

# Makes a stack of CARDS cards and saves it as STACK, SAVES times, a card more each time.
cat >"$scratch/writer.kiv" <<'SCRIPT'
script "Writer"
on startUp
   create stack "Tree"
   set the defaultStack to "Tree"
   repeat $CARDS - 1 times
      create card
   end repeat
   repeat $SAVES times
      save stack "Tree" as $STACK
      put the result into tResult
      write tResult & linefeed to stdout
      create card
   end repeat
   quit
end startUp
SCRIPT

cat >"$scratch/reader.kiv" <<'SCRIPT'
script "Reader"
on startUp
   write the number of cards of stack $STACK to stdout
   quit
end startUp
SCRIPT

failures=0
fail() {
    echo "$1"
    ((++failures))
}

write_stack() { # cards saves
    CARDS=$1 SAVES=$2 STACK=$stack timeout 60 "$program" -ui "$scratch/writer.kiv" 2>/dev/null
}

cards_in_stack() {
    STACK=$stack timeout 60 "$program" -ui "$scratch/reader.kiv" 2>/dev/null
}

write_stack 3 1 >/dev/null
cp "$stack" "$scratch/old.stack"
[[ $(cards_in_stack) == 3 ]] || fail "the first stack: expected 3 cards, got \"$(cards_in_stack)\""

# A full disk: writes beyond the size limit fail, and the signal they raise is ignored.
result=$(
    trap '' XFSZ
    ulimit -f 1
    write_stack 2000 1
)
[[ -n $result ]] || fail "a save onto a full disk said nothing in the result"
cmp -s "$stack" "$scratch/old.stack" || fail "a save onto a full disk changed the old file"
[[ -z $(find "$scratch" -name '.*saving*') ]] || fail "a save onto a full disk left its temporary file"

# A read-only file, saved by a user who may not write to it.
chmod a+rwx "$scratch"
chmod a+r "$stack" "$scratch/writer.kiv" "$scratch/reader.kiv"
chmod a-w "$stack"
result=$(CARDS=5 SAVES=1 STACK=$stack timeout 60 setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$program" -ui "$scratch/writer.kiv" 2>/dev/null)
[[ $result == *"no permission"* ]] || fail "a read-only file: expected a result that says so, got \"$result\""
cmp -s "$stack" "$scratch/old.stack" || fail "a save into a read-only file changed it"
chmod u+w "$stack"

# Replacing a file keeps what the person set on it; a new one is a document, which nobody may run.
rm -f "$stack"
(umask 027 && write_stack 1 1 >/dev/null)
[[ $(stat -c %a "$stack") == 640 ]] || fail "a new stack under umask 027: expected mode 640, got $(stat -c %a "$stack")"
rm -f "$stack"
(umask 022 && write_stack 1 1 >/dev/null)
[[ $(stat -c %a "$stack") == 644 ]] || fail "a new stack under umask 022: expected mode 644, got $(stat -c %a "$stack")"
chmod 604 "$stack"
write_stack 2 1 >/dev/null
[[ $(stat -c %a "$stack") == 604 ]] || fail "a saved stack: expected the old mode 604, got $(stat -c %a "$stack")"
mv "$stack" "$scratch/target.stack"
ln -s target.stack "$stack"
write_stack 4 1 >/dev/null
[[ -L $stack ]] || fail "saving through a link replaced the link"
[[ $(cards_in_stack) == 4 ]] || fail "saving through a link: expected 4 cards, got \"$(cards_in_stack)\""
rm "$stack"
mv "$scratch/target.stack" "$stack"
echo "the user's own copy" >"$stack~"
write_stack 3 1 >/dev/null
[[ $(cat "$stack~" 2>/dev/null) == "the user's own copy" ]] || fail "a save removed or changed the file named as its backup"
cmp -s "$stack" "$scratch/old.stack" || fail "a stack of 3 cards saved again differs from the first"
rm "$stack~"

# Killed at any moment of a run of saves, the file holds one of the stacks that were saved, whole.
for delay in 0.05 0.1 0.15 0.2 0.25 0.3 0.35 0.4 0.45 0.5; do
    CARDS=400 SAVES=1000 STACK=$stack "$program" -ui "$scratch/writer.kiv" >/dev/null 2>&1 &
    writer=$!
    sleep "$delay"
    kill -KILL "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    count=$(cards_in_stack)
    [[ $count =~ ^[0-9]+$ ]] && ((count == 3 || count >= 400)) ||
        fail "killed after ${delay}s: the stack does not load whole (\"$count\")"
done
[[ -z $(find "$scratch" -name '*.stack' -newer "$scratch/old.stack" ! -name tree.stack) ]] ||
    fail "killed saves left stray stack files"

# A script-only stack, killed while it is saved again and again: the file is one of the scripts saved, and no file is
# left beside it, once the next save into the folder has run.
cat >"$scratch/script_writer.kiv" <<'SCRIPT'
script "ScriptWriter"
on startUp
   create stack "Lines"
   set the scriptOnly of stack "Lines" to true
   put "-- " & format("%060d", 0) into tLine
   repeat 20000 times
      put tLine & return after tScript
   end repeat
   repeat with i = 1 to $SAVES
      set the script of stack "Lines" to tScript & "-- save" && i
      save stack "Lines" as $STACK
   end repeat
   quit
end startUp
SCRIPT
script_stack=$scratch/lines.kiv
for delay in 0.05 0.1 0.15 0.2 0.25 0.3 0.35 0.4 0.45 0.5; do
    SAVES=100000 STACK=$script_stack "$program" -ui "$scratch/script_writer.kiv" >/dev/null 2>&1 &
    writer=$!
    sleep "$delay"
    kill -KILL "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    [[ ! -e $script_stack ]] || [[ $(tail -c 12 "$script_stack") == *"-- save "* ]] ||
        fail "killed after ${delay}s: the script-only stack is cut short"
done
SAVES=1 STACK=$script_stack "$program" -ui "$scratch/script_writer.kiv" >/dev/null 2>&1
[[ -z $(find "$scratch" -name '.*saving*') ]] || fail "killed saves left their temporary files: $(ls -A "$scratch")"

# Where the file system makes no unnamed files, the temporary has a name that says whose it is: a save removes those
# of processes of this machine that are gone, and no other.
host=$(hostname)
gone=$(sh -c 'echo $$')
touch "$scratch/.vexel-saving-$gone@$host.Ab12Cd" "$scratch/.vexel-saving-$$@$host.Ef34Gh" \
    "$scratch/.vexel-saving-$gone@elsewhere.Ij56Kl" "$scratch/.vexel-saving-x@$host.Mn78Op"
write_stack 1 1 >/dev/null
[[ ! -e "$scratch/.vexel-saving-$gone@$host.Ab12Cd" ]] || fail "a save kept the temporary of a process that is gone"
for kept in "$$@$host.Ef34Gh" "$gone@elsewhere.Ij56Kl" "x@$host.Mn78Op"; do
    [[ -e "$scratch/.vexel-saving-$kept" ]] || fail "a save removed .vexel-saving-$kept, which was not its to remove"
done

((failures == 0))
