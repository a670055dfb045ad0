#!/usr/bin/env bash
# The barcode scanner external over a real window, with video files played in place of the camera: the embedded
# reader shows the picture at its rectangle and reports each new code, and goes when it is deleted; the modal scan
# answers the code of its first frame, and Cancel when there is none; no script message runs while it shows.
#
#     barcode_reader_test.sh program
source "$(dirname "$0")/desktop.sh"
command -v qrencode >/dev/null && command -v ffmpeg >/dev/null || exit 77

qrencode -s 8 -o "$work/first.png" "first code"
qrencode -s 8 -o "$work/second.png" "second code"
convert -size 232x232 xc:white "$work/blank.png"
# video OUTPUT IMAGE SECONDS...: the images one after the other, each for its seconds.
video() {
    local output=$1 inputs=() filter="" count=0
    shift
    while (($#)); do
        inputs+=(-loop 1 -t "$2" -i "$1")
        filter+="[$count]"
        ((++count))
        shift 2
    done
    ffmpeg -loglevel error -y "${inputs[@]}" -filter_complex "${filter}concat=n=$count:v=1:a=0,format=yuvj420p[v]" \
        -map "[v]" -r 15 -c:v mjpeg -q:v 2 "$output" || { echo "no video made"; exit 1; }
}
video "$work/codes.mkv" "$work/first.png" 1 "$work/blank.png" 0.5 "$work/second.png" 1 "$work/first.png" 1
video "$work/blank.mkv" "$work/blank.png" 1

# A stack loads its externals as its window first shows, so the reader's stack is saved with them and opened.
cat >"$work/launcher.kiv" <<STACK
script "Launcher"
on openStack
   create stack "Barcode Reader"
   set the rect of stack "Barcode Reader" to 200,150,600,450
   set the backgroundColor of stack "Barcode Reader" to "0,0,255"
   set the externals of stack "Barcode Reader" to "$(dirname "$program")/externals/tolvZXing.so"
   set the script of stack "Barcode Reader" to url "file:$work/reader.script"
   save stack "Barcode Reader" as "$work/reader.kiv"
   delete stack "Barcode Reader"
   go stack "$work/reader.kiv"
end openStack
STACK
cat >"$work/reader.script" <<STACK
local sScanning
on openStack
   set the title of me to "Barcode Reader"
   put "$work/codes.mkv" into \$TOLV_ZXING_CAMERA
   tolvZXingControlCreate 40, 40, 240, 240
   write the result & return to stderr
   awaitStep
end openStack
on tolvZXingDidScanResult pText
   write "read" && pText & return to stderr
end tolvZXingDidScanResult
-- Each step waits for the test to make its file.
on awaitStep
   global gStep
   if there is a file ("$work/step" & gStep + 1) then
      add 1 to gStep
      send "step" & gStep to me in 0 milliseconds
   else
      send "awaitStep" to me in 50 milliseconds
   end if
end awaitStep
on step1
   tolvZXingControlSetRect 200, 100, 300, 250
   write the result & return to stderr
   awaitStep
end step1
on step2
   tolvZXingControlDelete
   write the result & return to stderr
   awaitStep
end step2
on step3
   write "scanned" && tolvZXingGetBarcode() & return to stderr
   put "$work/blank.mkv" into \$TOLV_ZXING_CAMERA
   write "scanning blank" & return to stderr
   -- A message due at once waits until the scan is over.
   put true into sScanning
   send "ring" to me in 0 milliseconds
   get tolvZXingGetBarcode()
   put false into sScanning
   write "scanned" && it & return to stderr
   awaitStep
end step3
on ring
   write "ring" && sScanning & return to stderr
end ring
on step4
   write "scanning until quit" & return to stderr
   write "scanned" && tolvZXingGetBarcode() & return to stderr
end step4
STACK

pixel() {
    pixel_of "$window" "$1" "$2"
}
is_card() { [[ $(pixel "$1" "$2") == "#0000FF" ]]; }
# The picture fills the reader's square: the code's black and white modules, grey on the whole and with no blue of
# the card.
reader_colour() {
    screenshot "$window" -crop 200x200+40+40 "$work/reader.png"
    convert "$work/reader.png" -format '%[fx:mean.r] %[fx:mean.b-mean.r]' info:
}
shows_code() {
    awk -v v="$(reader_colour)" 'BEGIN { split(v, c, " "); exit !(c[1] > 0.2 && c[1] < 0.9 && c[2] < 0.02) }'
}
scanner_window() {
    local id
    for id in $(search_windows --pid "$program_pid"); do
        xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q "WM_TRANSIENT_FOR(WINDOW)" && echo "$id" && return
    done
    return 1
}

start_desktop
start_stack "$work/launcher.kiv"
wait_for_window "Barcode Reader" || finish
wait_for_line "tolvZXing: control created"
wait_for_line "read first code"
wait_for_line "read second code"
wait_until prints 3 grep -c "^read " "$log" || fail "expected three reads: $(tr '\n' '|' <"$log")"
wait_until shows_code || fail "the reader does not show the code: $(reader_colour)"
[[ -n ${BARCODES_SNAPSHOT-} ]] && screenshot "$window" "$BARCODES_SNAPSHOT"
is_card 20 20 || fail "the card around the reader is $(pixel 20 20)"
is_card 260 260 || fail "the card around the reader is $(pixel 260 260)"

# Moved, the reader leaves the card where it was and covers its new rectangle.
touch "$work/step1"
wait_for_line "tolvZXing: control rect set"
moved() { is_card 140 140 && is_card 190 175 && is_card 310 175 && ! is_card 250 175 && ! is_card 250 110; }
wait_until moved || fail "the moved reader is not at its rectangle: $(pixel 140 140) $(pixel 250 175)"

touch "$work/step2"
wait_for_line "tolvZXing: control deleted"
wait_until is_card 250 175 || fail "the deleted reader still shows: $(pixel 250 175)"

touch "$work/step3"
wait_for_line "scanned first code"
wait_for_line "scanning blank"
wait_until scanner_window >/dev/null || { fail "no scanner showed"; finish; }
scanner=$(scanner_window)
# Cancel stands along the bottom of the scanner, under the picture; a click can come before the window is ready.
cancelled() {
    eval "$(xdotool getwindowgeometry --shell "$scanner")"
    xdotool mousemove --window "$scanner" $((WIDTH / 2)) $((HEIGHT - 12)) click 1
    sleep 0.2
    logged "scanned tolvZXing: user cancelled"
}
wait_until cancelled || fail "Cancel did not end the scan: $(tr '\n' '|' <"$log")"
wait_for_line "ring false"
logged "ring true" && fail "a script message ran while the scanner was up"

# Quitting while the scanner shows ends the scan and the program. No script message runs while it shows, so the quit
# comes from outside.
touch "$work/step4"
wait_for_line "scanning until quit"
wait_until scanner_window >/dev/null || fail "no scanner showed for the quit"
kill -TERM "$program_pid"
wait_until program_has_ended || fail "the program did not quit during a scan: $(tr '\n' '|' <"$log")"
grep -q "CRITICAL" "$log" && fail "the toolkit complained: $(cat "$log")"
finish
