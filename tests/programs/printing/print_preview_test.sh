#!/usr/bin/env bash
# A job whose output is "preview" becomes a PDF file that the desktop's viewer is asked to show, here a viewer of the
# test's own that keeps what it was given; with no viewer to ask, the job fails.
#
#     print_preview_test.sh program
set -u
program=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
cat >"$scratch/bin/xdg-open" <<'VIEWER'
#!/bin/sh
cp "$1" "$SHOWN"
VIEWER
chmod +x "$scratch/bin/xdg-open"
cat >"$scratch/preview.kiv" <<'STACK'
script "Previewed"
on startUp
   create stack "Preview"
   set the defaultStack to "Preview"
   go stack "Preview"
   create field
   put "Words to preview" into field 1
   set the printerOutput to "preview"
   print this card
   write "printed:" & the result & return to stdout
   quit 0
end startUp
STACK

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

result=$(TMPDIR=$scratch SHOWN=$scratch/shown.pdf PATH=$scratch/bin:$PATH "$program" -ui "$scratch/preview.kiv")
[[ $result == "printed:" ]] || fail "the job answered '$result'"
words=$(pdftotext "$scratch/shown.pdf" - 2>&1 | tr -s '\n\f ' ' ' | sed 's/ $//')
[[ $words == "Words to preview" ]] || fail "the viewer was shown '$words'"

# The viewer keeps the file that it was given.
[[ -n $(find "$scratch" -maxdepth 1 -name 'vexel-preview-*.pdf') ]] || fail "the preview's file is gone"

# A viewer that cannot show the file fails the job, and its file goes.
rm "$scratch"/vexel-preview-*.pdf
printf '#!/bin/sh\nexit 4\n' >"$scratch/bin/xdg-open"
result=$(TMPDIR=$scratch SHOWN=$scratch/shown.pdf PATH=$scratch/bin:$PATH "$program" -ui "$scratch/preview.kiv")
[[ $result == "printed:printing failed" ]] || fail "with no viewer the job answered '$result'"
[[ -z $(find "$scratch" -maxdepth 1 -name 'vexel-preview-*.pdf') ]] || fail "the failed preview's file was left"

((failures == 0))
