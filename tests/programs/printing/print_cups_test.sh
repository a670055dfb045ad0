#!/usr/bin/env bash
# Cards printed to the printers of the system, through a CUPS scheduler of the test's own on a socket in its folder:
# its queues are listed and chosen by name in any case, print within their margins, and their settings go out and come
# back; a job reaches the queue's device as a PDF that qpdf finds sound, pdftotext reads and pdftoppm draws as the card
# shows, with its link and outline, and with the copies, collation, sides, colour and paper that the job asked for;
# and a queue that refuses jobs makes the job fail.
#
#     print_cups_test.sh program
set -u
program=$(realpath "$1")
source "$(dirname "$0")/private_cups.sh"
command -v cupsd >/dev/null || { echo "cupsd is not installed" >&2; exit 1; }

scratch=$(mktemp -d)
cupsd_pid=
stop() {
    [[ -z $cupsd_pid ]] || { kill "$cupsd_pid"; wait "$cupsd_pid"; } 2>/dev/null
    [[ -n ${KEEP-} ]] || rm -rf "$scratch"
}
trap stop EXIT
# KEEP=1 leaves the files behind, and says where.
[[ -z ${KEEP-} ]] || echo "$scratch" >&2

# The scheduler runs its device backends as lp, which must reach the folder that the job is written into.
chmod 755 "$scratch"
mkdir -p "$scratch"/{conf,spool,cache,state,log,bin/backend,out}
chmod 777 "$scratch/out"
# The scheduler listens on a socket in the test's folder, which no other test's scheduler can take.
socket=$scratch/cups.sock
for folder in daemon filter notifier cgi-bin monitor driver; do
    [[ ! -e /usr/lib/cups/$folder ]] || ln -s "/usr/lib/cups/$folder" "$scratch/bin/$folder"
done
# The printer: a backend that writes each job's document to the file that its URI names, and the job's copies and
# options, one to a line, beside it.
cat >"$scratch/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
# The document appears whole, so that the test never reads one half written.
out=${DEVICE_URI#capture:}
printf 'copies=%s\n' "$4" >"$out.options"
printf '%s\n' $5 >>"$out.options"
cat "${6:-/dev/stdin}" >"$out.part" && mv "$out.part" "$out"
BACKEND
# A colour printer that takes PDF as it is, prints two-sided, and keeps a margin around letter paper: a quarter inch
# at the sides and half an inch at the top and the bottom. On A5 paper its margins are others.
cat >"$scratch/capture.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CAPTURE.PPD"
*Manufacturer: "Test"
*Product: "(Capture)"
*ModelName: "Capture"
*ShortNickName: "Capture"
*NickName: "Capture"
*PSVersion: "(3010.000) 0"
*ColorDevice: True
*DefaultColorSpace: RGB
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A5/A5: "10 20 410 585"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A5/A5: "420 595"
*OpenUI *Duplex/2-Sided Printing: PickOne
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long Edge: ""
*Duplex DuplexTumble/Short Edge: ""
*CloseUI: *Duplex
PPD
chmod 755 "$scratch/bin" "$scratch/bin/backend" "$scratch/bin/backend/capture"
write_cups_configuration "$scratch" "$socket"
cupsd -f -c "$scratch/conf/cupsd.conf" -s "$scratch/conf/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$socket
wait_for_scheduler || { echo "the scheduler did not start: $(cat "$scratch/log/error_log")" >&2; exit 1; }
# lpadmin warns that printer drivers are deprecated.
for queue in Office Grey; do
    lpadmin -p "$queue" -E -v "capture:$scratch/out/$queue.pdf" -P "$scratch/capture.ppd" 2>/dev/null ||
        { echo "the queue $queue could not be added" >&2; exit 1; }
done
lpadmin -p Refusing -E -v "capture:$scratch/out/Refusing.pdf" -m raw 2>/dev/null ||
    { echo "the queue Refusing could not be added" >&2; exit 1; }
lpadmin -d Refusing
cupsreject Refusing

cat >"$scratch/cups.kiv" <<STACK
script "PrintedToCups"
on startUp
   create stack "Cards"
   set the defaultStack to "Cards"
   set the width of stack "Cards" to 400
   set the height of stack "Cards" to 300
   go stack "Cards"
   create field
   set the rect of it to 20, 20, 300, 70
   set the textFont of it to "DejaVu Sans"
   set the textSize of it to 18
   put "Words for the queue" into field 1
   create graphic
   set the style of it to "oval"
   set the filled of it to true
   set the backgroundColor of it to "red"
   set the rect of it to 40, 100, 200, 200
   export snapshot from card 1 to file "$scratch/card.png" as PNG
   check (the availablePrinters is "Grey" & return & "Office" & return & "Refusing"), \
         "availablePrinters: " & the availablePrinters
   -- With no printer chosen, the server's default is the printer.
   check (the printerName is "Refusing"), "default printerName: " & the printerName
   set the printerName to "office"
   check (the printerName is "Office"), "printerName in another case: " & the printerName
   -- A name that the system does not list chooses no printer, not the default one.
   set the printerName to "Nowhere"
   check (the result is "unknown printer" and the printerName is "Office"), \
         "printerName of no printer: " & the result & ", " & the printerName
   check (the printerFeatures is "collate,copies,color,duplex"), "printerFeatures: " & the printerFeatures
   -- The queue prints within its margins.
   check (the printRect is "18,36,594,756"), "printRect: " & the printRect
   set the printPaperScale to 2
   check (the printRect is "9,18,297,378"), "printRect at a paper scale of 2: " & the printRect
   set the printPaperScale to 1
   -- Each paper that the queue lists has its own margins (A5 is 420 by 595 points here); a paper that it does
   -- not list is printed to its edges.
   set the printPaperSize to 420,595
   check (the printRect is "10,10,410,575"), "printRect on A5: " & the printRect
   set the printPaperSize to 600,600
   check (the printRect is "0,0,600,600"), "printRect on paper of the job's own: " & the printRect
   set the printPaperSize to 612,792
   -- Stored settings bring back the printer and the settings that were stored with it.
   set the printCopies to 2
   set the printPaperOrientation to "landscape"
   check (the printRect is "36,18,756,594"), "printRect in landscape: " & the printRect
   put the printerSettings into tStored
   -- After the header come the name, the job's settings and the paper's, in that order.
   put 13 into tAt
   repeat for each item tTag in "NMEA,OSXS,OSXP"
      check (byte tAt to tAt + 3 of tStored is tTag), "entry of the stored settings at" && tAt & ": " & byte tAt to tAt + 3 of tStored
      put tAt + 8 + 4 * ((byteToNum(byte tAt + 7 of tStored) + 256 * byteToNum(byte tAt + 6 of tStored) + 3) div 4) into tAt
   end repeat
   set the printerName to "Refusing"
   check (the printCopies is 1), "copies after choosing a printer: " & the printCopies
   set the printerSettings to tStored
   check (the printerName is "Office"), "printerName from settings: " & the printerName
   check (the printCopies is 2), "copies from settings: " & the printCopies
   check (the printPaperOrientation is "landscape"), "orientation from settings: " & the printPaperOrientation
   set the printerSettings to "damaged"
   check (the result is not empty and the printerName is "Office"), "damaged settings: " & the result
   set the printPaperOrientation to "portrait"
   -- Two collated copies on both sides of the paper, in colour.
   set the printCollate to true
   set the printDuplex to "long edge"
   open printing
   print bookmark "Queued" with level 1 at 0,0
   print link to url "https://example.com/queued" with rect 20,20,300,70
   print card 1
   close printing
   check (the result is empty), "printing to Office: " & the result
   -- One copy on one side, in shades of grey, on A4 paper, which the queue does not have.
   set the printerName to "Grey"
   set the printColors to false
   set the printPaperSize to 595,842
   open printing
   print card 1
   close printing
   check (the result is empty), "printing to Grey: " & the result
   -- Resetting printing forgets the printer chosen along with the settings.
   reset printing
   check (the printerName is "Refusing" and the printColors), "after reset printing: " & the printerName
   open printing
   print card 1
   close printing
   check (the result is not empty), "a queue that refuses jobs answered success"
   quit 0
end startUp

on check pTrue, pWhat
   if not pTrue then write pWhat & return to stderr
end check
STACK

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

# The job's temporary documents go into a folder of the test's own, where no other program's can be.
mkdir "$scratch/tmp"
errors=$(TMPDIR=$scratch/tmp "$program" -ui "$scratch/cups.kiv" 2>&1 >/dev/null)
[[ -z $errors ]] || fail "the script reported: $errors"

# The scheduler hands each job to its backend in its own time.
for queue in Office Grey; do
    for _ in $(seq 600); do
        [[ -s $scratch/out/$queue.pdf ]] && break
        sleep 0.1
    done
    [[ -s $scratch/out/$queue.pdf ]] || { echo "no job reached $queue" >&2; exit 1; }
    qpdf --check "$scratch/out/$queue.pdf" >"$scratch/check.txt" 2>&1 ||
        fail "qpdf finds the file printed on $queue damaged: $(cat "$scratch/check.txt")"
    words=$(pdftotext "$scratch/out/$queue.pdf" - | tr -s '\n\f ' ' ' | sed 's/ $//')
    [[ $words == "Words for the queue" ]] || fail "pdftotext reads '$words' from $queue"
done

# What the job asked of each queue reached it.
options() {
    local queue=$1
    shift
    local option
    for option in "$@"; do
        grep -qxF "$option" "$scratch/out/$queue.pdf.options" ||
            fail "$queue was not given $option but: $(tr '\n' ' ' <"$scratch/out/$queue.pdf.options")"
    done
}
options Office copies=2 multiple-document-handling=separate-documents-collated-copies sides=two-sided-long-edge \
    print-color-mode=color media=na_letter_8.5x11in
options Grey copies=1 multiple-document-handling=separate-documents-uncollated-copies sides=one-sided \
    print-color-mode=monochrome

! grep -q '^media=' "$scratch/out/Grey.pdf.options" || fail "Grey was asked for paper that it does not have"

qpdf --qdf --object-streams=disable "$scratch/out/Office.pdf" "$scratch/open.pdf"
grep -aq '/URI (https://example.com/queued)' "$scratch/open.pdf" || fail "the link is not in the document"
grep -aq '/Title (Queued)' "$scratch/open.pdf" && grep -aq '/Outlines' "$scratch/open.pdf" ||
    fail "the bookmark is not in the outline"

# At 72 pixels to the inch a point is a pixel, and the card lies at the margins' corner of its page.
for queue in Office Grey; do
    pdftoppm -r 72 -png "$scratch/out/$queue.pdf" "$scratch/$queue"
    convert "$scratch/$queue-1.png" -crop 400x300+72+72 +repage -alpha off "$scratch/printed-$queue.png"
done
convert "$scratch/card.png" -background white -flatten -alpha off "$scratch/shown.png"
differing=$(compare -metric AE -fuzz 25% "$scratch/printed-Office.png" "$scratch/shown.png" null: 2>&1)
((${differing%%.*} < 1000)) || fail "the page printed on Office differs from its card in $differing pixels"
# The red oval comes out as the grey of its brightness.
pixel=$(convert "$scratch/printed-Grey.png" -format '%[pixel:p{120,150}]' info:)
[[ $pixel =~ ^(gray\(7[67]\)|srgb\((7[67],){2}7[67]\))$ ]] || fail "the oval printed on Grey is $pixel"

[[ ! -e $scratch/out/Refusing.pdf ]] || fail "the refusing queue printed"
# No temporary document is left behind.
leftovers=$(find "$scratch/tmp" -name 'vexel-print-*.pdf')
[[ -z $leftovers ]] || fail "temporary documents were left: $leftovers"

((failures == 0))
