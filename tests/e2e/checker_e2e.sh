#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# drux-vaje-preveri as an administrator runs it: every shipped file passes
# with status 0, a broken file gets one line per fault ("FILE:LINE: …") and
# status 1, a file that cannot be read status 2.
. "$(dirname "$0")/lib.sh" "$1"

check=$(e2e_program drux-vaje-preveri)
shipped=$(cd "$(dirname "$0")/../../data/ZVK/VAJE" && pwd)

for file in "$shipped"/*.TXT; do
  out=$(LC_ALL=C.UTF-8 "$check" "$file" 2>&1)
  status=$?
  if [[ $status == 0 && $out == "$file: brez napak" ]]; then
    e2e_ok "${file##*/}" "no faults, status 0"
  else
    e2e_fail "${file##*/}" "status $status: $out"
  fi
done

# Four faults: a letter code page 852 lacks (line 3), a stage that shows no
# keyboard (6), a line too long (8), and the file ending inside its third
# exercise (12).
broken=$E2E_TMP/SLABA.TXT
long=$(printf 'a%.0s' {1..80})
printf '%s\r\n' "5 - 3 Pokvarjena" "5 Vaja 1" "ffff €" "jjjj" "fjfj" "17 Vaja 2" "aaaa" "$long" \
  "bbbb" "6 Vaja 3" "gggg" "hhhh" >"$broken"
out=$(LC_ALL=C.UTF-8 "$check" "$broken" 2>&1)
status=$?
expected="$broken:3: znak, ki ga kodna stran 852 nima; program ga pokaže kot ?
$broken:6: stopnja 17 ne pokaže nobene tipkovnice (0 do 15, 20 ali 21)
$broken:8: vrstica ima 80 znakov, program pokaže le prvih 77
$broken:12: datoteka se konča sredi 3. vaje, glava pa napove 3 vaje"
if [[ $status == 1 && $out == "$expected" ]]; then
  e2e_ok broken "each fault with its line, status 1"
else
  e2e_fail broken "status $status:"$'\n'"$out"
fi

# Under the C locale the messages come in ASCII.
out=$(LC_ALL=C "$check" "$broken" 2>&1)
LC_ALL=C grep -q $'[\x80-\xff]' <<<"$out" && e2e_fail broken-c "bytes beyond ASCII: $out"

out=$("$check" "$E2E_TMP/NI.TXT" "$shipped/TIPKE.TXT" 2>&1)
status=$?
[[ $status == 2 && $out == *"NI.TXT: datoteke ni mogo"* && $out == *"TIPKE.TXT: brez napak"* ]] ||
  e2e_fail missing "status $status: $out"
"$check" >/dev/null 2>&1
[[ $? == 2 ]] || e2e_fail usage "no file named: not status 2"
e2e_finish
