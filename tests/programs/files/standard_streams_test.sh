#!/usr/bin/env bash
# Standard input is read by lines and to its end, with CR LF read as LF, and standard output and error receive what
# is written, as it is. Text on the streams is UTF-8, as the locale says, while binary data passes byte for byte; a
# script-only stack in UTF-8 is read as UTF-8 without a byte-order mark, and one in Mac OS Roman as that.
#
#     standard_streams_test.sh program
set -u

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cat >"$folder/echo.kiv" <<'SCRIPT'
script "Echo"
on startUp
   local tFirst, tRest, tResult
   read from stdin for 1 line
   put it into tFirst
   read from stdin until eof
   put the result into tResult
   put it into tRest
   write "first:" & tFirst to stdout
   write "rest:" & tRest & "|" & tResult & return to stdout
   write "1,2" to stderr as int1s
   quit 3
end startUp
SCRIPT

output=$(
    printf 'one\ntwo\r\nthree' | "$1" -ui "$folder/echo.kiv" 2>"$folder/errors"
    echo "x$?"
)
status=${output##*x}
output=${output%x*}

failures=0
expected=$'first:one\nrest:two\nthree|eof\n'
if [[ $output != "$expected" ]]; then
    echo "standard output: expected $(printf %q "$expected"), got $(printf %q "$output")"
    ((++failures))
fi
if [[ $(od -An -tx1 "$folder/errors" | tr -d ' \n') != 0102 ]]; then
    echo "standard error: expected the bytes 01 02, got $(od -An -tx1 "$folder/errors")"
    ((++failures))
fi
if ((status != 3)); then
    echo "status: expected 3, got $status"
    ((++failures))
fi
# The stack is UTF-8 without a mark; "é" is two bytes of the file and one character of the script.
cat >"$folder/text.kiv" <<'SCRIPT'
script "Text"
on startUp
   read from stdin for 2 bytes
   write it to stdout
   read from stdin until eof
   write length(it) && it & return to stdout
   write length("café") && "café" && numToCodepoint(233) & return to stdout
   write base64Decode("AP+OwwoN") to stdout
   quit 0
end startUp
SCRIPT
# The same in Mac OS Roman, where 0x8E is "é".
printf 'script "Roman"\non startUp\n   write length("caf\x8e") && "caf\x8e" & return to stdout\n   quit 0\nend startUp\n' \
    >"$folder/roman.kiv"

hex() {
    od -An -tx1 | tr -d ' \n'
}

# Locales that speak UTF-8 whether or not they are installed, by any spelling of the codeset.
for locale in "" C POSIX C.UTF-8 C.utf8 xx_YY.UTF-8 xx_YY.Utf8@euro; do
    got=$(printf '\xff\x8eh\xc3\xa9llo' | LC_ALL=$locale "$1" -ui "$folder/text.kiv" 2>"$folder/errors" | hex)
    # The bytes FF 8E as they came, "5 héllo", "4 café é", then the bytes 00 FF 8E C3 0A 0D as they are.
    expected=$(printf '\xff\x8e5 h\xc3\xa9llo\n4 caf\xc3\xa9 \xc3\xa9\n\x00\xff\x8e\xc3\x0a\x0d' | hex)
    [[ $got == "$expected" ]] || { echo "LC_ALL=$locale: expected $expected, got $got"; ((++failures)); }
    [[ ! -s $folder/errors ]] || { echo "LC_ALL=$locale: standard error has $(<"$folder/errors")"; ((++failures)); }
done
# An installed locale of another codeset gets the native encoding, where "é" is the byte 8E.
mkdir "$folder/locales"
if ! localedef -i de_DE -f ISO-8859-1 "$folder/locales/de_DE.ISO-8859-1" 2>"$folder/errors"; then
    echo "localedef could not make a Latin-1 locale: $(<"$folder/errors")"
    ((++failures))
else
    got=$(printf 'ab' | LOCPATH=$folder/locales LC_ALL=de_DE.ISO-8859-1 "$1" -ui "$folder/text.kiv" | hex)
    expected=$(printf 'ab0 \n4 caf\x8e \x8e\n\x00\xff\x8e\xc3\x0a\x0d' | hex)
    [[ $got == "$expected" ]] || { echo "a Latin-1 locale: expected $expected, got $got"; ((++failures)); }
fi
got=$("$1" -ui "$folder/roman.kiv" </dev/null | hex)
expected=$(printf '4 caf\xc3\xa9\n' | hex)
[[ $got == "$expected" ]] || { echo "a Mac OS Roman stack: expected $expected, got $got"; ((++failures)); }

((failures == 0))
