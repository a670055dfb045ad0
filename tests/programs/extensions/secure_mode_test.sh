#!/usr/bin/env bash
# In secure mode a stack cannot load a builder-language extension: the statement fails with the security error.
#
#     secure_mode_test.sh program
set -u
program=$(realpath "$1")
module=$(dirname "$program")/clib.vxm

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/secure.kiv" <<STACK
script "SecureTest"
on startUp
   try
      load extension from file "$module"
   catch tError
      if item 1 of line 1 of tError is 681 then quit 3
      quit 4
   end try
   quit 5
end startUp
STACK

"$program" -ui -f "$scratch/secure.kiv" </dev/null >/dev/null 2>&1
status=$?
if ((status != 3)); then
    echo "status: expected 3 (refused with 681), got $status"
    exit 1
fi

# Without secure mode the same stack loads it.
sed -i 's/quit 5/quit 0/' "$scratch/secure.kiv"
"$program" -ui "$scratch/secure.kiv" </dev/null >/dev/null 2>&1
status=$?
if ((status != 0)); then
    echo "status without secure mode: expected 0, got $status"
    exit 1
fi
