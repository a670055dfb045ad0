#!/usr/bin/env bash
# In secure mode every way of running another program or touching the disk is refused with its security error, and
# nothing runs.
#
#     secure_processes_test.sh program
set -u
program=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/secure.kiv" <<STACK
script "SecureProcesses"
on startUp
   repeat for each line tStatement in \$STATEMENTS
      try
         do tStatement
         write "ran" & return to stdout
      catch tError
         write item 1 of line 1 of tError & return to stdout
      end try
   end repeat
   quit 0
end startUp
STACK

marker=$scratch/ran
statements="get shell(\"touch '$marker'\")
open process \"touch '$marker'\" for read
launch \"touch\"
launch document \"$scratch/secure.kiv\"
launch url \"http://localhost/\"
kill 9 process 999999
get there is a process \"touch\"
get files()
get the detailed folders
get specialFolderPath(\"home\")
get there is a file \"$scratch/secure.kiv\"
get there is not a folder \"$scratch\"
create folder \"$scratch/new\"
rename \"$scratch/secure.kiv\" to \"$scratch/moved\"
delete file \"$scratch/secure.kiv\"
set the defaultFolder to \"/\"
get getResources(\"$scratch/secure.kiv\")
get queryRegistry(\"HKEY_CURRENT_USER\\\\x\")
get url \"http://127.0.0.1:1/\"
put \"x\" into url \"ftp://127.0.0.1:1/x\"
post \"x\" to url \"https://127.0.0.1:1/\"
delete url \"http://127.0.0.1:1/x\"
load url \"http://127.0.0.1:1/\""
expected="541
681
681
681
681
681
681
679
679
679
679
679
679
679
679
679
679
682
680
680
680
680
680"

actual=$(STATEMENTS=$statements "$program" -ui -f "$scratch/secure.kiv" </dev/null 2>&1)
if [[ $actual != "$expected" ]]; then
    echo "secure mode: expected"
    echo "$expected"
    echo "got"
    echo "$actual"
    exit 1
fi
if [[ -e $marker || -e $scratch/new || ! -e $scratch/secure.kiv ]]; then
    echo "secure mode: a refused command ran"
    exit 1
fi

# Without secure mode the shell runs.
actual=$(STATEMENTS="get shell(\"touch '$marker'\")" "$program" -ui "$scratch/secure.kiv" </dev/null 2>&1)
if [[ $actual != ran || ! -e $marker ]]; then
    echo "without secure mode: expected the shell to run, got $actual"
    exit 1
fi

# A stack file is on the disk too: in secure mode one that is there is found no more than one that is not.
printf 'script "Other"\n' >"$scratch/other.kiv"
for form in "get the short name of stack \"%s\"" "start using stack \"%s\""; do
    # shellcheck disable=SC2059
    there=$(printf "$form" "$scratch/other.kiv")
    # shellcheck disable=SC2059
    missing=$(printf "$form" "$scratch/missing.kiv")
    refused=$(STATEMENTS=$there "$program" -ui -f "$scratch/secure.kiv" </dev/null 2>&1)
    absent=$(STATEMENTS=$missing "$program" -ui -f "$scratch/secure.kiv" </dev/null 2>&1)
    if [[ $refused == ran || $refused != "$absent" ]]; then
        echo "secure mode: $there gave \"$refused\", where a missing file gives \"$absent\""
        exit 1
    fi
    actual=$(STATEMENTS=$there "$program" -ui "$scratch/secure.kiv" </dev/null 2>&1)
    if [[ $actual != ran ]]; then
        echo "without secure mode: $there gave \"$actual\""
        exit 1
    fi
done
