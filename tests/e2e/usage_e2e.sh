#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "/?" and "/h" in any case print the usage line and end with status 0,
# without a terminal, and so do --help and --version; any other start
# without a terminal is refused with a message and status 2.
. "$(dirname "$0")/lib.sh" "$1"

declare -A usage=(
  [drux]="Zagon programa:  DRUX [xx]   xx=vaja"
  [drux2]="Zagon programa:  DRUX2 [xx]   xx=vaja "
  [molvkor]="Zagon programa:  MOLVA [xx]   xx=vaja"
  [molva]="Zagon programa:  MOLVA [xx]   xx=vaja"
)

for program in drux drux2 molvkor molva; do
  expected=$(printf '\r\n%s\r\n\n' "${usage[$program]}" | od -An -c)
  for arg in "/?" "/H" "/h"; do
    got=$("$(e2e_program "$program")" "$arg" </dev/null 2>"$E2E_TMP/err" | od -An -c)
    status=${PIPESTATUS[0]}
    if [[ $got != "$expected" ]]; then
      e2e_fail "$program $arg" "printed"$'\n'"$got"$'\n'"instead of"$'\n'"$expected"
    elif [[ $status != 0 ]]; then
      e2e_fail "$program $arg" "exit status $status"
    elif [[ -s $E2E_TMP/err ]]; then
      e2e_fail "$program $arg" "wrote to stderr: $(cat "$E2E_TMP/err")"
    else
      e2e_ok "$program $arg" "usage line, status 0"
    fi
  done
done

# --help and --version as a Linux command gives them: on stdout, status 0,
# nothing on stderr, without a terminal and whatever follows them; the text
# in the locale's character set.
for program in drux drux2 molvkor molva; do
  for locale in C.UTF-8 C; do
    out=$(LC_ALL=$locale "$(e2e_program "$program")" --help 50 </dev/null 2>"$E2E_TMP/err")
    status=$?
    what="$program --help ($locale)"
    if [[ $status != 0 || -s $E2E_TMP/err ]]; then
      e2e_fail "$what" "status $status, stderr: $(cat "$E2E_TMP/err")"
    elif [[ $out != "Uporaba: $program ["* || $out != *"$program '/?'"* || $out != *"man $program."* ]]; then
      e2e_fail "$what" "printed: $out"
    elif [[ $locale == C.UTF-8 && $out != *"ŠTEVILKA"* ]]; then
      e2e_fail "$what" "no UTF-8 letters: $out"
    elif [[ $locale == C ]] && LC_ALL=C grep -q $'[\x80-\xff]' <<<"$out"; then
      e2e_fail "$what" "bytes beyond ASCII under the C locale"
    else
      e2e_ok "$what" "help on stdout, status 0"
    fi
  done
  out=$("$(e2e_program "$program")" --version </dev/null 2>"$E2E_TMP/err")
  status=$?
  if [[ $status != 0 || -s $E2E_TMP/err || ${out%%$'\n'*} != "$program 3.6" || $out != *GPL* ]]; then
    e2e_fail "$program --version" "status $status, printed: $out, stderr: $(cat "$E2E_TMP/err")"
  else
    e2e_ok "$program --version" "${out%%$'\n'*}, status 0"
  fi
done

for program in drux drux2 molvkor molva; do
  for redirect in stdin stdout; do
    if [[ $redirect == stdin ]]; then
      "$(e2e_program "$program")" </dev/null >/dev/null 2>"$E2E_TMP/err"
    else
      # stdin may be a terminal here or not; stdout is not.
      "$(e2e_program "$program")" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
    fi
    status=$?
    if [[ $status != 2 ]]; then
      e2e_fail "$program, $redirect not a terminal" "exit status $status instead of 2"
    elif ! grep -q "terminal" "$E2E_TMP/err"; then
      e2e_fail "$program, $redirect not a terminal" "no message on stderr: $(cat "$E2E_TMP/err")"
    else
      e2e_ok "$program, $redirect not a terminal" "refused with status 2: $(cat "$E2E_TMP/err")"
    fi
  done
done

e2e_finish
