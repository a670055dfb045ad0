#!/usr/bin/env bash
# An environment variable becomes the global "$NAME" when its name reads as one word of a script: names of the
# characters of identifiers, in ASCII or not, but none that starts with a digit or holds a space or an operator.
#
#     environment_globals_test.sh program
set -u

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cat >"$folder/globals.kiv" <<'SCRIPT'
script "EnvironmentGlobals"
on startUp
   local tFound
   repeat for each item tName in the globals
      if tName contains "zkt" then put tName & return after tFound
   end repeat
   sort lines of tFound
   write tFound to stdout
   quit 0
end startUp
SCRIPT

got=$(env 'zktPlain=1' 'zkt_under=2' 'zkt?q=3' 'zkt-b=4' 'zktb+=5' 'zkté=6' 'ézkt=7' 'zkt→=8' '→zkt=9' 'zkt9=10' \
    '9zkt=11' 'zkt.x=12' 'zkt$x=13' 'zkt x=14' 'zkt%%=15' "$1" -ui "$folder/globals.kiv")
expected=$(printf '%s\n' '$zkt$x' '$zkt.x' '$zkt9' '$zkt?q' '$zkt_under' '$zktPlain' '$zkté' '$ézkt' | LC_ALL=C sort)
got=$(LC_ALL=C sort <<<"$got")
if [[ $got != "$expected" ]]; then
    echo "expected the globals:"
    echo "$expected"
    echo "got:"
    echo "$got"
    exit 1
fi
