#!/usr/bin/env bash
# The printing external's dialog, over a CUPS scheduler of the test's own on a free port of 127.0.0.1 with one queue
# that takes PDF and prints on both sides: a job printed from it, of the second page alone, reaches the queue's
# device, where pdftotext reads it, and a cancelled one says so. Files that are missing or no PDF are answered at once.
#
#     hardcopy_test.sh program
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/../printing/private_cups.sh"
command -v cupsd >/dev/null || { echo "cupsd is not installed"; exit 1; }

scratch=$work/cups
chmod 755 "$work"
mkdir -p "$scratch"/{conf,spool,cache,state,log,bin/backend,out}
chmod 755 "$scratch"
chmod 777 "$scratch/out"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for folder in daemon filter notifier cgi-bin monitor driver; do
    [[ ! -e /usr/lib/cups/$folder ]] || ln -s "/usr/lib/cups/$folder" "$scratch/bin/$folder"
done
cat >"$scratch/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
out=${DEVICE_URI#capture:}
printf '%s\n' "$3" >"$out.title"
printf '%s\n' "$5" >"$out.options"
cat "${6:-/dev/stdin}" >"$out.part" && mv "$out.part" "$out"
BACKEND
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
*CloseUI: *PageSize
*OpenUI *Duplex/2-Sided Printing: PickOne
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
PPD
chmod 755 "$scratch/bin" "$scratch/bin/backend" "$scratch/bin/backend/capture"
write_cups_configuration "$scratch" "127.0.0.1:$port"
cupsd -f -c "$scratch/conf/cupsd.conf" -s "$scratch/conf/cups-files.conf" &
pids+=($!)
export CUPS_SERVER=127.0.0.1:$port
wait_for_scheduler || { echo "the scheduler did not start"; exit 1; }
# lpadmin warns that printer drivers are deprecated.
lpadmin -p Office -E -v "capture:$scratch/out/Office.pdf" -P "$scratch/capture.ppd" 2>/dev/null ||
    { echo "the queue could not be added"; exit 1; }
lpadmin -d Office

export HARDCOPY_PDF=$work/document.pdf HARDCOPY_TEXT=$work/note.txt
/usr/bin/python3 tests/programs/desktop/pdf_judge.py make "$HARDCOPY_PDF"
echo "not a PDF" >"$HARDCOPY_TEXT"

printed() {
    [[ -f $scratch/out/Office.pdf ]]
}

# The dialog prints on Return only once it has found the queue that CUPS calls the default, which it asks for after it
# shows, and until then Return does nothing. So Return is pressed again while this dialog is up and has the focus; the
# second dialog is another window and gets none of these keys.
dialog_answered() {
    search_windows --name "^Vexel Job\$" | grep -qx "$dialog" || return 0
    ! is_active || xdotool key Return
    sleep 0.4
    return 1
}

start_desktop
start_stack tests/programs/desktop/stacks/hardcopy.kiv
wait_for_line "available true"
wait_for_line "missing file does not exist"
wait_for_line "text cannot print that file"
wait_for_line dialog
focus_window "Vexel Job"
dialog=$window
# Only the second page: the mnemonic of "Pages:" picks it, and the entry beside it comes just before the copies.
xdotool key alt+e Tab shift+Tab
xdotool type 2
wait_until dialog_answered || fail "the print dialog did not print on Return"
wait_until printed || fail "no job reached the queue; the log has: $(tr '\n' '|' <"$log")"
wait_for_line "first []"
printed && { pdftotext "$scratch/out/Office.pdf" - | grep -q "Printed from Vexel" || fail "the job does not read as the file"; }
[[ $(cat "$scratch/out/Office.pdf.title" 2>/dev/null) == "Vexel Job" ]] || fail "the job is called $(cat "$scratch/out/Office.pdf.title" 2>&1)"
# The file goes as it stands: the printing system picks out the pages chosen, and prints on both sides of the paper
# unless the user says otherwise.
options=$(cat "$scratch/out/Office.pdf.options" 2>&1)
[[ " $options " == *" page-ranges=2 "* ]] || fail "the job does not ask for the second page alone: $options"
[[ " $options " == *" Duplex=DuplexNoTumble "* ]] || fail "the job is not printed on both sides: $options"
wait_for_line "dialog again"
focus_window "Vexel Job" "$dialog"
xdotool key Escape
wait_for_line "second [printing cancelled]"
finish
