#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# drux-razred's reports where a hurried teacher points them: onto a FIFO
# nobody reads (told at once, no hang), onto a learner's record outside
# the folders given (refused, the record unchanged), and a period whose
# start is after its end (refused, not "no record").
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/class_lib.sh"

class=$E2E_TMP/RAZRED
class_fixture "$class"
other=$E2E_TMP/7B/eva
mkdir -p "$other"
printf 'datum,ura\r\n' >"$other/DRUXZGOD.CSV"
razred=$(e2e_program drux-razred)
s=cli

mkfifo "$E2E_TMP/report.fifo"
timeout 10 "$razred" --html "$E2E_TMP/report.fifo" "$class" 2>"$E2E_TMP/fifo.err"
status=$?
if ((status == 124)); then
  e2e_fail "$s" "--html onto a FIFO nobody reads hangs"
elif ((status != 1)) || ! grep -q "ne morem zapisati" "$E2E_TMP/fifo.err"; then
  e2e_fail "$s" "--html onto a FIFO: status $status, $(cat "$E2E_TMP/fifo.err")"
else
  e2e_ok "$s" "a FIFO as the report is told, status 1"
fi

refused=1
for option in --csv --html; do
  for name in DRUXZGOD.CSV druxtipk.csv; do
    cp "$other/DRUXZGOD.CSV" "$E2E_TMP/before"
    "$razred" "$option" "$other/$name" "$class" 2>"$E2E_TMP/record.err"
    status=$?
    if ((status != 2)); then
      e2e_fail "$s" "$option onto $name outside the folders: status $status"
      refused=0
    elif ! cmp -s "$E2E_TMP/before" "$other/DRUXZGOD.CSV" || [[ $name != DRUXZGOD.CSV && -e $other/$name ]]; then
      e2e_fail "$s" "$option onto $name: a learner's record was written"
      refused=0
    fi
  done
done
((refused)) && e2e_ok "$s" "a learner's record is never a report"

"$razred" --od 2027-01-02 --do 2026-12-01 --csv "$E2E_TMP/x.csv" "$class" 2>"$E2E_TMP/period.err"
status=$?
if ((status != 2)) || grep -q "ni zapisov" "$E2E_TMP/period.err"; then
  e2e_fail "$s" "--od after --do: status $status, $(cat "$E2E_TMP/period.err")"
else
  e2e_ok "$s" "--od after --do refused"
fi
e2e_finish
