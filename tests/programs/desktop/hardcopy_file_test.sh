#!/usr/bin/env bash
# The printing external's "Print to File", with no printing system to reach: the file holds the pages chosen in the
# dialog, in the format chosen, as ghostscript and poppler read it. The second of two pages alone as PostScript; the
# first page twice as PDF. A script message that is due while the dialog is up waits until the print has ended.
#
#     hardcopy_file_test.sh program
source "$(dirname "$0")/desktop.sh"
command -v gs >/dev/null && command -v qpdf >/dev/null || exit 77

# A port that nothing listens on, so that the dialog finds no printer but the file.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export CUPS_SERVER=127.0.0.1:$port
export HARDCOPY_PDF=$work/document.pdf
/usr/bin/python3 tests/programs/desktop/pdf_judge.py make "$HARDCOPY_PDF"

cat >"$work/launcher.kiv" <<STACK
script "Launcher"
on openStack
   create stack "Printer"
   set the externals of stack "Printer" to "$(dirname "$program")/externals/zvehardcopy.so"
   set the script of stack "Printer" to url "file:$work/printer.script"
   save stack "Printer" as "$work/printer.kiv"
   delete stack "Printer"
   go stack "$work/printer.kiv"
end openStack
STACK
cat >"$work/printer.script" <<'STACK'
on openStack
   send "printTwice" to me in 200 milliseconds
end openStack
local sPrinting
on ring
   write "ring" && sPrinting & return to stderr
end ring
on printTwice
   write "dialog" & return to stderr
   put true into sPrinting
   send "ring" to me in 0 milliseconds
   zveHardcopyPrintPDF $HARDCOPY_PDF, "Vexel Job"
   put false into sPrinting
   write "first [" & the result & "]" & return to stderr
   write "dialog again" & return to stderr
   zveHardcopyPrintPDF $HARDCOPY_PDF, "Vexel Job"
   write "second [" & the result & "]" & return to stderr
end printTwice
STACK

# The file goes where the program runs, as output.pdf or output.ps.
cd "$work"

# choose_file_printer: selects "Print to File", the one printer in the dialog's list, with a click on its row. Its
# choices of file and format then show below the list.
choose_file_printer() {
    xdotool mousemove --window "$dialog" 80 84 click 1
    sleep 0.3
}

# pages RANGE COPIES: the mnemonic of "Pages:" picks it, the copies come after its entry.
pages() {
    xdotool key alt+e Tab ctrl+a
    xdotool type "$2"
    xdotool key shift+Tab
    xdotool type "$1"
}

# ps_pages FILE: ghostscript's pictures of the pages, page-1.png on, at 72 dots an inch; prints how many there are.
ps_pages() {
    rm -f "$work"/page-*.png
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r72 -sOutputFile="$work/page-%d.png" "$1" 2>/dev/null
    ls "$work"/page-*.png 2>/dev/null | wc -l
}

# The document's pages are 420 by 620 points: red, blue and text on the first, a green square about 200,320 on the
# second.
green_at_centre() {
    [[ $(convert "$1" -format '%w %h %[pixel:p{200,320}]' info:) == "420 620 srgb(0,153,0)" ]]
}

start_desktop
start_stack "$work/launcher.kiv"

wait_for_line dialog
focus_window "Vexel Job"
dialog=$window
choose_file_printer
# From the list, past the file's button, to the formats: the arrow picks PostScript.
xdotool key Tab Tab Right
pages 2 1
xdotool key Return
wait_for_line "first []"
if [[ -f output.ps ]]; then
    [[ $(head -c 4 output.ps) == "%!PS" ]] || fail "output.ps is no PostScript: $(head -c 20 output.ps | od -c | head -n 2)"
    pages_written=$(ps_pages output.ps)
    [[ $pages_written == 1 ]] || fail "output.ps holds $pages_written pages, not the second alone"
    green_at_centre "$work/page-1.png" || fail "the page of output.ps is not the second page"
else
    fail "no output.ps was written: $(ls "$work")"
fi

wait_for_line "dialog again"
focus_window "Vexel Job" "$dialog"
dialog=$window
choose_file_printer
pages 1 2
xdotool key Return
wait_for_line "second []"
if [[ -f output.pdf ]]; then
    [[ $(qpdf --show-npages output.pdf) == 2 ]] || fail "output.pdf holds $(qpdf --show-npages output.pdf) pages, not 2"
    [[ $(pdftotext output.pdf - | grep -c "Printed from Vexel") == 2 ]] ||
        fail "output.pdf does not hold the first page twice: $(pdftotext output.pdf - | tr '\n' '|')"
else
    fail "no output.pdf was written: $(ls "$work")"
fi
wait_for_line "ring false"
logged "ring true" && fail "a script message ran while the print dialog was up"
finish
