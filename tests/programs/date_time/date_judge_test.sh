#!/usr/bin/env bash
# Dates written and read by scripts agree with GNU date, in time zones east and west of Greenwich and at half hours.
#
#     date_judge_test.sh program
set -u
program=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

moments=(0 951782400 1709640429 1711846800 1730595599 2147483647 -86400)
texts=("3/5/24 2:07:09 PM" "Tuesday, March 5, 2024 14:07" "Mar 1, 2000" "12/31/99 11:59 PM" "2024,2,29,23,0,0,5")
cat >"$scratch/dates.kiv" <<'STACK'
script "DateJudge"
on startUp
   repeat for each line tMoment in $MOMENTS
      repeat for each item tForm in "dateitems,long date,internet date,long time,abbreviated date"
         put tMoment into tDate
         do "convert tDate from seconds to" && tForm
         write tDate & return to stdout
      end repeat
   end repeat
   repeat for each line tText in $TEXTS
      put tText into tDate
      convert tDate to seconds
      write tDate & return to stdout
   end repeat
   quit 0
end startUp
STACK

expected() {
    local moment text
    for moment in "${moments[@]}"; do
        local weekday
        weekday=$(date -d "@$moment" +%w)
        date -d "@$moment" "+%Y,%-m,%-d,%-H,%-M,%-S,$((weekday + 1))"
        date -d "@$moment" "+%A, %B %-d, %Y"
        date -d "@$moment" "+%a, %-d %b %Y %H:%M:%S %z"
        date -d "@$moment" "+%-I:%M:%S %p"
        date -d "@$moment" "+%a, %b %-d, %Y"
    done
    date -d "2024-03-05 14:07:09" +%s
    date -d "2024-03-05 14:07" +%s
    date -d "2000-03-01" +%s
    date -d "1999-12-31 23:59" +%s
    date -d "2024-02-29 23:00" +%s
}

failed=0
for zone in UTC Europe/Berlin America/St_Johns Asia/Kolkata America/Los_Angeles; do
    export TZ=$zone LC_ALL=C
    MOMENTS=$(printf '%s\n' "${moments[@]}") TEXTS=$(printf '%s\n' "${texts[@]}") \
        timeout 60 "$program" -ui "$scratch/dates.kiv" </dev/null >"$scratch/actual" 2>&1
    expected >"$scratch/expected"
    if ! diff -u "$scratch/expected" "$scratch/actual"; then
        echo "in $zone: the dates differ from GNU date"
        failed=1
    fi
done
exit $failed
