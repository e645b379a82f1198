#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Practice for the weakest keys in a real terminal: the first exercise of
# drux typed with many misses on f and j; on exercise 2, F11 and ENTER give
# VAJA=000 with lines rich in f and j; completing it shows the row 000 on
# the statistics page, and ENTER leads back to exercise 2.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

s=practice
line="fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj"

run() {
  flows_login "$s" drux Ana || return

  # A wrong key before each of the first ten f and the first ten j.
  e2e_type "$s" "$(flows_with_misses "$line" f d 10 j k 10)"
  e2e_key "$s" Enter
  flows_type_lines "$s" "$line" "$line"
  flows_expect "$s" "no statistics page" e2e_wait_for "$s" "STATISTIKA ZA VAJO" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" flows_wait_exercise "$s" 002 || return
  local exercise2
  exercise2=$(flows_template "$s")

  flows_open_progress "$s" || return
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER on the page: no VAJA=000" flows_wait_exercise "$s" 000 || return
  local lines letters weak
  lines=$(flows_template "$s")
  [[ $lines != "$exercise2" ]] || e2e_fail "$s" "the template still holds exercise 2"
  letters=$(tr -d ' \n' <<<"$lines")
  weak=$(tr -cd 'fj' <<<"$letters")
  ((${#letters} > 0 && ${#weak} * 10 >= ${#letters} * 4)) ||
    e2e_fail "$s" "the lines are not rich in f and j: $lines"
  while IFS= read -r c; do
    ((${#c} >= 55 && ${#c} <= 76)) || e2e_fail "$s" "a practice line of ${#c} characters: $c"
  done <<<"$lines"

  local l
  while IFS= read -r l; do flows_type_lines "$s" "$l"; done <<<"$lines"
  flows_expect "$s" "no statistics page after the practice" e2e_wait_for "$s" "STATISTIKA ZA VAJO" ||
    return
  flows_expect "$s" "no row 000 in the table" e2e_wait_for "$s" "║000│" || return
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER did not lead back to exercise 2" flows_wait_exercise "$s" 002 || return
  [[ $(flows_template "$s") == "$exercise2" ]] ||
    e2e_fail "$s" "back on exercise 2, but its lines are: $(flows_template "$s")"
  e2e_ok "$s" "F11 and ENTER gave VAJA=000 rich in f and j; the row 000; back on exercise 2"
}
run
e2e_finish
