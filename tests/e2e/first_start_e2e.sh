#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first start on a school's machines: an 80 × 24 window that the
# program asks to grow (a pty that answers as xterm does, and one that does
# not answer), and a locale the server lacks or the plain C locale, which
# give way to UTF-8 so that the Slovene letters show, while a locale of
# another alphabet is refused with its name.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

check_growth() {
  local mode=$1 out
  if ! command -v python3 >/dev/null; then
    echo "grow-$mode: SKIPPED: no python3"
    return
  fi
  if out=$(python3 "$(dirname "$0")/grow_pty.py" "$(e2e_program drux)" "$mode" 2>&1); then
    e2e_ok "grow-$mode" "$(tr '\n' ';' <<<"$out")"
  else
    e2e_fail "grow-$mode" "$out"
  fi
}

# E2E_ENV of each case: the variables the SSH client or the login set.
locale_env() {
  case $1 in
    missing) echo "-u LC_ALL -u LC_CTYPE LANG=sl_SI.UTF-8" ;;
    c) echo "-u LC_CTYPE LANG=C LC_ALL=C" ;;
    posix) echo "-u LC_ALL -u LANG LC_CTYPE=POSIX" ;;
  esac
}

check_locale() {
  local case=$1 s=locale-$1
  if [[ $case == missing ]] && LC_ALL=sl_SI.UTF-8 locale charmap 2>/dev/null | grep -q UTF-8; then
    echo "$s: SKIPPED: sl_SI.UTF-8 is installed here"
    return
  fi
  E2E_ENV=$(locale_env "$case") e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  e2e_wait_for "$s" "Uporabnik prijavi se!" || { e2e_fail "$s" "no title"; return; }
  e2e_type "$s" "čšžČŠŽ"
  e2e_wait_for "$s" "(ESC=brez prijave) čšžČŠŽ" || e2e_fail "$s" "the letters typed do not show"
  [[ $(e2e_row "$s" 2) == "  ╔═"* ]] || e2e_fail "$s" "no UTF-8 frame: $(e2e_row "$s" 2)"
  e2e_escape "$s"
  e2e_wait_for "$s" "ESC=izhod" || { e2e_fail "$s" "no session"; return; }
  e2e_escape "$s"
  e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || { e2e_fail "$s" "ESC: no question"; return; }
  e2e_key "$s" d
  e2e_wait_end "$s" || { e2e_fail "$s" "did not end"; return; }
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "exit status $(e2e_status "$s")"
  [[ -s $E2E_TMP/$s.err ]] && e2e_fail "$s" "wrote to stderr"
  e2e_ok "$s" "title with č š ž under $(locale_env "$case")"
}

# Inside tmux the request is not sent (the pane follows its own window), the
# notice says how to size tmux's window, and the program waits no longer than
# it did before it knew the request.
check_tmux_notice() {
  local s=tmux-notice
  E2E_SIZE="80 24" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  e2e_wait_for "$s" "tmux resize-window -x 80 -y 25" ||
    { e2e_fail "$s" "no notice with tmux's hint"; return; }
  e2e_screen "$s" | grep -q "Okno je premajhno" || e2e_fail "$s" "the notice lost its first line"
  tm resize-window -t "=$s:" -x 80 -y 25
  e2e_wait_for "$s" "Uporabnik prijavi se!" || e2e_fail "$s" "no title after the resize"
  kill -TERM "$(e2e_pid "$s")"
  e2e_wait_end "$s"
  e2e_ok "$s" "notice with tmux's own hint"
}

# A locale of another alphabet says what the terminal shows, and is refused
# with its name, in ASCII, before any title; a key gives the terminal back
# with status 2.
check_other_alphabet() {
  local s=other-alphabet locales=$E2E_TMP/locales
  mkdir -p "$locales"
  if ! localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" >/dev/null 2>&1; then
    echo "$s: SKIPPED: localedef cannot make de_DE.ISO-8859-1"
    return
  fi
  E2E_ENV="-u LC_CTYPE LOCPATH=$locales LC_ALL=de_DE.ISO-8859-1" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  e2e_wait_for "$s" "(de_DE.ISO-8859-1) ne more prikazati" || { e2e_fail "$s" "no refusal"; return; }
  e2e_screen "$s" | grep -q "Uporabnik prijavi se" && e2e_fail "$s" "the title came with the notice"
  LC_ALL=C grep -q $'[\x80-\xff]' <<<"$(e2e_screen "$s")" && e2e_fail "$s" "non-ASCII on the screen"
  e2e_key "$s" x
  e2e_wait_end "$s" || { e2e_fail "$s" "did not end"; return; }
  [[ $(e2e_status "$s") == 2 ]] || e2e_fail "$s" "exit status $(e2e_status "$s") instead of 2"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
  grep -q "de_DE.ISO-8859-1" "$E2E_TMP/$s.err" || e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  e2e_ok "$s" "refused with the locale named: $(e2e_stderr "$s")"
}

run_case() {
  case $1 in
    grow-*) check_growth "${1#grow-}" ;;
    locale-*) check_locale "${1#locale-}" ;;
    tmux-notice) check_tmux_notice ;;
    other-alphabet) check_other_alphabet ;;
  esac
}

e2e_each run_case grow-answer grow-ignore grow-killed locale-missing locale-c locale-posix tmux-notice \
  other-alphabet
e2e_finish
