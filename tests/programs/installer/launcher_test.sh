#!/usr/bin/env bash
# The installer launcher runs its bundle's script with the folder that holds the bundle, and always exits 0.
set -euo pipefail
launcher=$(dirname "$1")/vexel-installer-launcher
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
fail() { echo "launcher_test: $*" >&2; exit 1; }

# A bundle in a folder whose name has blanks and a quote, which no shell must read.
bundle="$place/Disk With Blanks 'n quotes/Setup.app"
mkdir -p "$bundle/Installer"
cp "$launcher" "$bundle/launcher"

# No script: nothing happens, with status 0 and no output.
output=$("$bundle/launcher" 2>&1) || fail "status $? without a script"
[[ -z $output ]] || fail "output without a script: $output"

# The script records its arguments, one a line, and fails; the launcher still answers 0.
cat >"$bundle/Installer/ShowDmgWindow.scpt" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$#" "\$@" > "$place/arguments"
exit 3
SCRIPT
chmod +x "$bundle/Installer/ShowDmgWindow.scpt"
"$bundle/launcher" || fail "status $? with a failing script"
expected=$(printf '1\n%s' "$place/Disk With Blanks 'n quotes")
[[ $(cat "$place/arguments") == "$expected" ]] || fail "arguments: $(cat "$place/arguments")"

# Started through a link from elsewhere, it still finds its own bundle.
ln -s "$bundle/launcher" "$place/link"
rm "$place/arguments"
"$place/link" || fail "status $? through a link"
[[ $(cat "$place/arguments") == "$expected" ]] || fail "arguments through a link: $(cat "$place/arguments")"
echo "launcher_test: passed"
