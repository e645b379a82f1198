#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A window smaller than 80 × 25 shows a notice instead of the screen; once
# it is large enough again the screen is exactly as before, and the program
# goes on. Checked on the login, in the middle of an exercise, on the
# statistics page, and from the start in a window one row short.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

# The statistics page runs: its time and speeds move on meanwhile, so there
# the numbers are masked with the blanks that right-align them (a speed that
# gains a digit loses a blank), and the attributes, which move with them,
# left out.
running_snapshot() {
  e2e_screen "$1" | sed -E 's/ *[0-9]+[.:][0-9.:]+/#/g'
  e2e_cursor "$1"
}

# shrink_and_grow SESSION WIDTH HEIGHT WHAT [SNAPSHOT-FUNCTION]
shrink_and_grow() {
  local s=$1 width=$2 height=$3 what=$4 snapshot=${5:-e2e_snapshot}
  local before after
  before=$("$snapshot" "$s")
  tm resize-window -t "=$s:" -x "$width" -y "$height"
  if ! e2e_wait_for "$s" "Okno je premajhno"; then
    e2e_fail "$s" "no notice at $width × $height ($what)"
    return 1
  fi
  tm resize-window -t "=$s:" -x 80 -y 25
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    after=$("$snapshot" "$s")
    [[ $after == "$before" ]] && break
    sleep 0.05
  done
  if [[ $after != "$before" ]]; then
    e2e_fail "$s" "screen differs after growing back ($what)"
    diff <(echo "$before") <(echo "$after") | head -20 >&2
    return 1
  fi
  e2e_ok "$s" "$width × $height and back: notice, then the same screen ($what)"
}

e2e_wait_gone() {
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    e2e_screen "$1" | grep -qF -- "$2" || return 0
    sleep 0.05
  done
  return 1
}

check() {
  local case=$1 s=$1
  if [[ $case == small-start ]]; then
    # Started one row short, the usual default size: the notice at once,
    # and the title screen once the window is large enough.
    E2E_SIZE="80 24" e2e_start "$s" "$(e2e_program drux)" ||
      { e2e_fail "$s" "tmux did not start"; return; }
    e2e_wait_for "$s" "Okno je premajhno" || { e2e_fail "$s" "no notice when started small"; return; }
    tm resize-window -t "=$s:" -x 80 -y 25
  else
    e2e_start "$s" "$(e2e_program drux)" || { e2e_fail "$s" "tmux did not start"; return; }
  fi
  e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || { e2e_fail "$s" "no login"; return; }
  case $case in
    small-start)
      e2e_ok "$s" "started at 80 × 24: notice, then the title screen at 80 × 25"
      ;;
    login)
      e2e_type "$s" "Ana"
      e2e_wait_for "$s" "Ana" || e2e_fail "$s" "typed name not shown"
      shrink_and_grow "$s" 79 25 "login, one column short" || return
      shrink_and_grow "$s" 80 24 "login, one row short" || return
      # The login goes on where it was.
      e2e_type "$s" "Bo"
      e2e_key "$s" Enter
      e2e_wait_for "$s" "VAJA=001" || e2e_fail "$s" "login did not go on after the resize"
      ;;
    exercise)
      e2e_escape "$s"
      e2e_wait_for "$s" "VAJA=001" || { e2e_fail "$s" "no session"; return; }
      e2e_type "$s" "fff"
      e2e_wait_row "$s" 22 "^║fff " || { e2e_fail "$s" "typing not shown"; return; }
      shrink_and_grow "$s" 40 10 "in an exercise" || return
      e2e_type "$s" " jj"
      e2e_wait_row "$s" 22 "fff jj" || e2e_fail "$s" "typing did not go on after the resize"
      ;;
    statistics)
      e2e_escape "$s"
      e2e_wait_for "$s" "VAJA=001" || { e2e_fail "$s" "no session"; return; }
      e2e_type "$s" "ff"
      e2e_wait_row "$s" 22 "^║ff " || { e2e_fail "$s" "typing not shown"; return; }
      e2e_key "$s" F6
      # The prompt comes last: the page is whole before its snapshot.
      e2e_wait_for "$s" "PRITISNI POLJUBNO TIPKO" || { e2e_fail "$s" "no statistics page"; return; }
      shrink_and_grow "$s" 80 20 "on the statistics page" running_snapshot || return
      e2e_escape "$s"
      e2e_wait_gone "$s" "STATISTIKA-UPORABNIK" || e2e_fail "$s" "the statistics page did not close"
      e2e_type "$s" "f"
      e2e_wait_row "$s" 22 "^║fff " || e2e_fail "$s" "the exercise did not go on"
      ;;
  esac
  local notice
  tm resize-window -t "=$s:" -x 30 -y 5
  e2e_wait_for "$s" "Okno je" || e2e_fail "$s" "no notice in a tiny window"
  notice=$(e2e_screen "$s")
  grep -q "80 × 25" <<<"$notice" || e2e_fail "$s" "the notice does not say 80 × 25"
  tm resize-window -t "=$s:" -x 80 -y 25
  kill -TERM "$(e2e_pid "$s")"
  e2e_wait_end "$s" || e2e_fail "$s" "did not end"
}

e2e_each check small-start login exercise statistics
e2e_finish
