#!/usr/bin/env bash
# "/?" and "/h" in any case print the usage line and end with status 0,
# without a terminal; any other start without a terminal is refused with a
# message and status 2.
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
