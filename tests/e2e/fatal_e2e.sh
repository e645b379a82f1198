#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A product file that cannot be opened ends the program with status 1; the
# terminal is given back first, and the message that vanished with the
# screen is repeated on stderr.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

s=fatal
E2E_ENV="DRUX_DRIVE_A=/proc/nonexistent/a" e2e_start "$s" "$(e2e_program drux)" ||
  { e2e_fail "$s" "tmux did not start"; e2e_finish; }
if e2e_to_session "$s" drux; then
  e2e_key "$s" F7
  e2e_wait_for "$s" "NOV NAČIN=" || e2e_fail "$s" "no work-mode dialog"
  e2e_type "$s" "7"
  e2e_key "$s" Enter
  e2e_wait_for "$s" "DATOTEKA:" || e2e_fail "$s" "no product file prompt"
  e2e_type "$s" 'A:\IZDELEK.TXT'
  e2e_key "$s" Enter
  if e2e_wait_end "$s"; then
    [[ $(e2e_status "$s") == 1 ]] || e2e_fail "$s" "exit status $(e2e_status "$s") instead of 1"
    grep -qF 'Ne morem odpreti datoteke A:\IZDELEK.TXT !' "$E2E_TMP/$s.err" ||
      e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
    e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
    [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after the end"
    [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "still on the alternate screen"
    e2e_ok "$s" "status 1, terminal given back, stderr: $(e2e_stderr "$s")"
  else
    e2e_fail "$s" "the program did not end"
  fi
else
  e2e_fail "$s" "no session"
fi
e2e_finish
