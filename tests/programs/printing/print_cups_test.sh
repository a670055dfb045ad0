#!/usr/bin/env bash
# Cards printed to the printers of the system, through a CUPS scheduler of the test's own on a free port of 127.0.0.1:
# its queues are listed and chosen by name in any case, their settings go out and come back, a job reaches the queue's
# device as a PDF that qpdf finds sound and pdftotext reads, and a queue that refuses jobs makes the job fail.
#
#     print_cups_test.sh program
set -u
program=$(realpath "$1")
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
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
for folder in daemon filter notifier cgi-bin monitor driver; do
    [[ ! -e /usr/lib/cups/$folder ]] || ln -s "/usr/lib/cups/$folder" "$scratch/bin/$folder"
done
# The printer: a backend that writes each job's document to the file that its URI names.
cat >"$scratch/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
cat "${6:-/dev/stdin}" >"${DEVICE_URI#capture:}"
BACKEND
chmod 755 "$scratch/bin" "$scratch/bin/backend" "$scratch/bin/backend/capture"
cat >"$scratch/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order allow,deny
Allow all
</Limit>
</Policy>
CONF
cat >"$scratch/conf/cups-files.conf" <<CONF
ServerRoot $scratch/conf
ServerBin $scratch/bin
RequestRoot $scratch/spool
TempDir $scratch/spool
CacheDir $scratch/cache
StateDir $scratch/state
ErrorLog $scratch/log/error_log
AccessLog $scratch/log/access_log
PageLog $scratch/log/page_log
User lp
Group lp
CONF
cupsd -f -c "$scratch/conf/cupsd.conf" -s "$scratch/conf/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=127.0.0.1:$port
for _ in $(seq 100); do
    lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
done
lpstat -r >/dev/null 2>&1 || { echo "the scheduler did not start: $(cat "$scratch/log/error_log")" >&2; exit 1; }
for queue in Office Refusing; do
    lpadmin -p "$queue" -E -v "capture:$scratch/out/$queue.pdf" -m raw 2>/dev/null
done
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
   put "Words for the queue" into field 1
   check (the availablePrinters is "Office" & return & "Refusing"), "availablePrinters: " & the availablePrinters
   -- With no printer chosen, the server's default is the printer.
   check (the printerName is "Refusing"), "default printerName: " & the printerName
   set the printerName to "office"
   check (the printerName is "Office"), "printerName in another case: " & the printerName
   check ("copies" is among the items of the printerFeatures), "printerFeatures: " & the printerFeatures
   -- Stored settings bring back the printer and the settings that were stored with it.
   set the printCopies to 2
   set the printPaperOrientation to "landscape"
   put the printerSettings into tStored
   set the printerName to "Refusing"
   check (the printCopies is 1), "copies after choosing a printer: " & the printCopies
   set the printerSettings to tStored
   check (the printerName is "Office"), "printerName from settings: " & the printerName
   check (the printCopies is 2), "copies from settings: " & the printCopies
   check (the printPaperOrientation is "landscape"), "orientation from settings: " & the printPaperOrientation
   set the printerSettings to "damaged"
   check (the result is not empty and the printerName is "Office"), "damaged settings: " & the result
   set the printPaperOrientation to "portrait"
   set the printCopies to 1
   open printing
   print card 1
   close printing
   check (the result is empty), "printing to Office: " & the result
   set the printerName to "Refusing"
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

errors=$("$program" -ui "$scratch/cups.kiv" 2>&1 >/dev/null)
[[ -z $errors ]] || fail "the script reported: $errors"

# The scheduler hands the job to its backend in its own time.
for _ in $(seq 100); do
    [[ -s $scratch/out/Office.pdf ]] && break
    sleep 0.1
done
[[ -s $scratch/out/Office.pdf ]] || { echo "no job reached the printer" >&2; exit 1; }
qpdf --check "$scratch/out/Office.pdf" >"$scratch/check.txt" 2>&1 ||
    fail "qpdf finds the printed file damaged: $(cat "$scratch/check.txt")"
words=$(pdftotext "$scratch/out/Office.pdf" - | tr -s '\n\f ' ' ' | sed 's/ $//')
[[ $words == "Words for the queue" ]] || fail "pdftotext reads '$words'"
[[ ! -e $scratch/out/Refusing.pdf ]] || fail "the refusing queue printed"
# No temporary document is left behind.
leftovers=$(find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'vexel-print-*.pdf' -newer "$scratch/cups.kiv" 2>/dev/null)
[[ -z $leftovers ]] || fail "temporary documents were left: $leftovers"

((failures == 0))
