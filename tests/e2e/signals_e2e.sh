#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A signal in the middle of a session gives the terminal back: cooked mode
# with echo, the cursor visible, the main screen; then the signal ends the
# program as it would have without us.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

# One case is PROGRAM:SIGNAL.
check_signal() {
  local program=${1%%:*} signal=${1##*:}
  local s="$program-$signal"
  e2e_start "$s" "$(e2e_program "$program")" || { e2e_fail "$s" "tmux did not start"; return; }
  if ! e2e_to_session "$s" "$program"; then
    e2e_fail "$s" "did not reach the first exercise"
    return
  fi
  kill "-$signal" "$(e2e_pid "$s")"
  if ! e2e_wait_end "$s"; then
    e2e_fail "$s" "the program did not end on SIG$signal"
    return
  fi
  local expected=$((128 + $(kill -l "$signal")))
  [[ $(e2e_status "$s") == "$expected" ]] ||
    e2e_fail "$s" "exit status $(e2e_status "$s") instead of $expected"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo: $(e2e_stty "$s")"
  grep -qE '(^| )ixon( |$)' <<<"$(e2e_stty "$s")" || e2e_fail "$s" "flow control left off"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after SIG$signal"
  [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "still on the alternate screen"
  e2e_ok "$s" "SIG$signal gave the terminal back, status $(e2e_status "$s")"
}

# SIGTSTP from outside (Ctrl+Z itself is a key) steps aside with the
# terminal given back. Under a shell with job control, as a learner's is:
# this one notes the stop, the terminal mode and the screen.
check_suspend() {
  local s=suspend
  cat >"$E2E_TMP/$s.sh" <<EOW
#!/bin/sh
set -m
sh -c 'echo \$\$ > "$E2E_TMP/$s.pid"; exec "\$0"' "$(e2e_program drux)"
echo \$? > "$E2E_TMP/$s.status"
stty -a > "$E2E_TMP/$s.stty"
exec sleep 600
EOW
  chmod +x "$E2E_TMP/$s.sh"
  tm new-session -d -s "$s" -x 80 -y 25 "$E2E_TMP/$s.sh" || { e2e_fail "$s" "tmux did not start"; return; }
  tm set-option -w -t "=$s:" window-size manual
  e2e_to_session "$s" drux || { e2e_fail "$s" "did not reach the first exercise"; return; }
  kill -TSTP "$(e2e_pid "$s")"
  e2e_wait_end "$s" || { e2e_fail "$s" "SIGTSTP did not stop the program"; return; }
  [[ $(e2e_status "$s") == 148 ]] || e2e_fail "$s" "status $(e2e_status "$s"), not stopped"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "stopped in raw mode"
  [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "stopped on the alternate screen"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "stopped with the cursor hidden"
  kill -KILL "$(e2e_pid "$s")"
  e2e_ok "$s" "SIGTSTP gave the terminal back"
}

# fg in an interactive shell continues it with the screen as it was.
check_continue() {
  local s=continue
  tm new-session -d -s "$s" -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  tm set-option -w -t "=$s:" window-size manual
  e2e_wait_row "$s" 1 "^[$]" || { e2e_fail "$s" "no shell"; return; }
  e2e_type "$s" "$(e2e_program drux) & echo \$! > $E2E_TMP/$s.pid; fg"
  e2e_key "$s" Enter
  e2e_to_session "$s" drux || { e2e_fail "$s" "did not reach the first exercise"; return; }
  e2e_type "$s" "ff"
  e2e_wait_row "$s" 22 "^║ff " || { e2e_fail "$s" "typing not shown"; return; }
  local before
  before=$(e2e_snapshot "$s")
  kill -TSTP "$(e2e_pid "$s")"
  e2e_wait_for "$s" "Stopped" || { e2e_fail "$s" "the shell did not see the stop"; return; }
  e2e_type "$s" "fg"
  e2e_key "$s" Enter
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)) && [[ $(e2e_snapshot "$s") != "$before" ]]; do sleep 0.05; done
  [[ $(e2e_snapshot "$s") == "$before" ]] || e2e_fail "$s" "the screen is not back after fg"
  e2e_type "$s" "f"
  e2e_wait_row "$s" 22 "^║fff " || e2e_fail "$s" "typing does not go on after fg"
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "fg continued it with the same screen"
}

run_case() {
  case $1 in
    suspend) check_suspend ;;
    continue) check_continue ;;
    *) check_signal "$1" ;;
  esac
}

e2e_each run_case drux:TERM drux2:TERM molvkor:TERM molva:TERM \
  drux:HUP drux:INT drux:QUIT drux:SEGV suspend continue
e2e_finish
