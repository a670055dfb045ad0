# What the tests that print to a PDF file share: a scratch folder, a count of failures, and a run of the program whose
# PDF qpdf must find sound. A test sources it with the program's path as its first argument, and ends with
# ((failures == 0)).
#
#     source "$(dirname "$0")/printed_pdf.sh"
#     print_to_pdf "$scratch/cards.kiv" "$scratch/cards.pdf"
#     fail "what went wrong"

program=$(realpath "$1")

scratch=$(mktemp -d)
# KEEP=1 leaves the files behind, and says where.
if [[ -n ${KEEP-} ]]; then
    echo "$scratch" >&2
else
    trap 'rm -rf "$scratch"' EXIT
fi

failures=0
fail() {
    echo "$1" >&2
    failures=$((failures + 1))
}

# Runs the stack with no display; the test stops here when no PDF was written.
print_to_pdf() {
    local stack=$1 pdf=$2 errors
    errors=$("$program" -ui "$stack" 2>&1 >/dev/null)
    [[ -z $errors ]] || fail "the job reported: $errors"
    [[ -s $pdf ]] || { echo "no PDF was written" >&2; exit 1; }
    qpdf --check "$pdf" >"$scratch/check.txt" 2>&1 || fail "qpdf finds the file damaged: $(cat "$scratch/check.txt")"
}
