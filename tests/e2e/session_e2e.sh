#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each program from its start to its end: the title screen with the login,
# ESC to the first exercise with the status line, ESC and D to the closing
# banner and the end, and the terminal as it was before.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

check_program() {
  local program=$1 s=$1
  e2e_start "$s" "$(e2e_program "$program")" || { e2e_fail "$s" "tmux did not start"; return; }

  if ! e2e_wait_row "$s" 24 "Uporabnik prijavi se!"; then
    e2e_fail "$s" "no login on row 24"
    return
  fi
  local screen
  screen=$(e2e_screen "$s")
  if ! sed -n 1p <<<"$screen" | grep -qE '[0-9]{2}\.[0-9]{2}\.[0-9]{4}'; then
    e2e_fail "$s" "no date on row 1 of the title screen"
  fi
  if [[ $(sed -n 2p <<<"$screen") != "  ╔═"* || $(sed -n 22p <<<"$screen") != "  ╚═"* ]]; then
    e2e_fail "$s" "the title frame is not on rows 2 to 22"
  fi
  if [[ $(e2e_pane_flag "$s" alternate_on) != 1 ]]; then
    e2e_fail "$s" "not on the alternate screen"
  fi
  e2e_ok "$s" "title screen and login"

  if ! e2e_to_session "$s" "$program"; then
    e2e_fail "$s" "ESC at the login did not lead to VAJA=$(e2e_first_exercise "$program")"
    return
  fi
  local status_line
  status_line=$(e2e_row "$s" 1)
  if [[ $status_line != " ESC=izhod"*"VAJA=$(e2e_first_exercise "$program")"*"N=1"* ]]; then
    e2e_fail "$s" "status line reads: $status_line"
  fi
  e2e_ok "$s" "status line: $status_line"

  # Waiting for a key is sleeping: not one wake-up in a second. A loaded
  # machine may still be running the program's last drawing when the screen
  # shows it, so the second counts from when it has gone quiet.
  local pid switches_before switches_after settled
  pid=$(e2e_pid "$s")
  switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
  switches_after=$(switches)
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    settled=$switches_after
    sleep 0.2
    switches_after=$(switches)
    [[ $switches_after == "$settled" ]] && break
  done
  switches_before=$(switches)
  sleep 1
  switches_after=$(switches)
  if [[ $switches_before != "$switches_after" ]]; then
    e2e_fail "$s" "woke up $((switches_after - switches_before)) times while waiting for a key"
  fi

  e2e_escape "$s"
  e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || { e2e_fail "$s" "ESC: no question"; return; }
  e2e_key "$s" d
  # The banner stands for 0.75 s: rows 2 to 16, framed, seen in one capture
  # (it may be gone by a second one).
  local banner=0 screen
  deadline=$((SECONDS + 3))
  while ((SECONDS <= deadline)); do
    screen=$(e2e_screen "$s")
    if sed -n 16p <<<"$screen" | grep -qE '^  ╚═+╝' && [[ $(sed -n 2p <<<"$screen") == "  ╔═"* ]]; then
      banner=1
      break
    fi
    sleep 0.02
  done
  if ((banner)); then
    e2e_ok "$s" "closing banner"
  else
    e2e_fail "$s" "no closing banner after ESC and D"
  fi
  if ! e2e_wait_end "$s"; then
    e2e_fail "$s" "the program did not end"
    return
  fi
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "exit status $(e2e_status "$s")"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo: $(e2e_stty "$s")"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after the end"
  [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "still on the alternate screen"
  [[ -s $E2E_TMP/$s.err ]] && e2e_fail "$s" "wrote to stderr"
  e2e_ok "$s" "ended with status 0, terminal given back"
}

e2e_each check_program drux drux2 molvkor molva
e2e_finish
