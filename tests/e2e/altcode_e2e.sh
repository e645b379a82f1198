#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alt and a character's code, as the code table teaches it, in a terminal
# that does not report Alt's release (tmux): in work mode 7, "a", Alt with
# 1 5 9 and "b" go into the product file as the code page 852 bytes of
# "ačb"; Alt with 6 5 and then a pause gives "A".
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

s=altcode
run() {
  flows_login "$s" drux Ana || return
  flows_to_mode7 "$s" 'a:\koda.txt' || return

  # The code is complete at its third digit; the next key is itself.
  e2e_type "$s" a
  e2e_key "$s" M-1 M-5 M-9
  e2e_type "$s" b
  flows_expect "$s" "Alt+159 between a and b is not č" e2e_wait_row "$s" 22 "║ačb " || return
  [[ $(e2e_pane_flag "$s" window_bell_flag) == 0 ]] || e2e_fail "$s" "the bell rang for Alt+159"
  e2e_key "$s" Enter
  flows_expect "$s" "line 1 not shown on row 24" e2e_wait_row "$s" 24 "^ ?ačb" || return

  # Two digits and a pause: complete after a second without a key.
  e2e_key "$s" M-6 M-5
  sleep 0.5
  [[ $(e2e_row "$s" 22) == "║ "* ]] || e2e_fail "$s" "Alt+65 taken before the pause was over"
  flows_expect "$s" "Alt+65 and a pause is not A" e2e_wait_row "$s" 22 "║A " || return
  e2e_key "$s" Enter
  flows_expect "$s" "line 2 not shown on row 24" e2e_wait_row "$s" 24 "^ ?A" || return

  # A control code typed so is refused, as control keys are: Alt+9 is no Tab.
  e2e_key "$s" M-9
  local deadline=$((SECONDS + 5))
  while [[ $(e2e_pane_flag "$s" window_bell_flag) != 1 ]] && ((SECONDS <= deadline)); do sleep 0.05; done
  [[ $(e2e_pane_flag "$s" window_bell_flag) == 1 ]] || e2e_fail "$s" "no bell for Alt+9"
  [[ $(e2e_row "$s" 22) == "║ "* ]] || e2e_fail "$s" "Alt+9 changed the line: $(e2e_row "$s" 22)"

  local file
  file=$(flows_leave_mode7 "$s" koda.txt) || return
  local line1 line2
  line1=$(sed -n 2p "$file" | od -An -tx1 -N4 | tr -d ' \n')
  line2=$(sed -n 3p "$file" | od -An -tx1 -N2 | tr -d ' \n')
  # a, č (159) and b in code page 852, then the padding.
  [[ $line1 == 619f6220 ]] || e2e_fail "$s" "line 1 starts with the bytes $line1"
  [[ $line2 == 4120 ]] || e2e_fail "$s" "line 2 starts with the bytes $line2"
  e2e_ok "$s" "a, Alt+159, b gave ačb; Alt+65 and a pause gave A; Alt+9 was refused"
}
run
e2e_finish
