#!/usr/bin/env bash
# The CSV report and the log's dates of the examples, as a user runs them: UTF-8 in and out, a line that doesn't fit
# reported or passed over, and a status that says whether the run worked.
#
#     text_tools_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME INPUT STATUS OUTPUT ERRORS ARGUMENT...: runs the example with the input on standard input.
check() {
    local name=$1 input=$2 expected_status=$3 expected_output=$4 expected_errors=$5
    shift 5
    local output status
    output=$(printf '%s' "$input" | "$program" -ui "examples/$name.kiv" "$@" 2>"$work/errors"; echo "x$?")
    status=${output##*x}
    output=${output%x*}
    if [[ $status != "$expected_status" || $output != "$expected_output" || $(<"$work/errors") != "$expected_errors" ]]
    then
        echo "$name $*: expected $expected_status, $(printf %q "$expected_output") and \"$expected_errors\""
        echo "    got $status, $(printf %q "$output") and \"$(<"$work/errors")\""
        ((++failures))
    fi
}

sales=$'region,product,amount\nNorth,Pear,12.50\nS\xc3\xbcd,Fig,7.25\r\nNorth,Fig,3\nEast,Pear,ten\n'
printf '%s' "$sales" >"$work/sales.csv"
report=$'North\t2\t15.50\nS\xc3\xbcd\t1\t7.25\ntotal\t3\t22.75\n'
check csv_report "" 0 "$report" 'csv_report: line 5: the amount "ten" is no number' "$work/sales.csv"
check csv_report "$sales" 0 "$report" 'csv_report: line 5: the amount "ten" is no number'
check csv_report "" 1 "" "csv_report: $work/none.csv: can't open file" "$work/none.csv"

log=$'2024-03-01 09:15:02 INFO started\n2024-03-01 09:20:11 ERROR disk full on /v\xc3\xa4r\nnot a date\n'
log+=$'2024-03-04 23:59:59 ERROR timeout\n2024-03-09 08:00:00 ERROR disk full\n'
expected=$'Friday, March 1, 2024: disk full on /v\xc3\xa4r\nMonday, March 4, 2024: timeout\n'
expected+=$'Saturday, March 9, 2024: disk full\n3 errors in 7.9 days\n   Monday 1\n   Friday 1\n Saturday 1\n'
check log_dates "$log" 0 "$expected" ""
# The span is the same in any time zone.
TZ=Pacific/Auckland check log_dates "$log" 0 "$expected" ""
check log_dates $'2024-03-01 09:15:02 INFO started\n' 0 $'0 errors in 0 days\n' ""
check log_dates $'nothing\n' 1 "" "log_dates: no line begins with a date and a time"
((failures == 0))
