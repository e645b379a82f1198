#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bytes that would be commands to a terminal never reach it as such: an
# exercise file holding ESC [ 2 J, an OSC title and BEL shows them as
# glyphs, typed or pasted escape sequences are refused keys, and a paste of
# 10,000 characters is taken key by key without a hang.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

mkdir -p "$E2E_TMP/c/ZVK/VAJE"
printf '5 = 1 Naslov\r\nGlava\r\nab\033[2Jcd\r\n\033]0;pwned\007x\r\n\007\033c\r\n' \
  >"$E2E_TMP/c/ZVK/VAJE/ZLOBNA.TXT"

s=hostile
E2E_ENV="DRUX_DRIVE_C=$E2E_TMP/c" e2e_start "$s" "$(e2e_program molvkor)" ||
  { e2e_fail "$s" "tmux did not start"; e2e_finish; }
title_before=$(e2e_pane_flag "$s" pane_title)

run() {
  e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || { e2e_fail "$s" "no login"; return; }
  e2e_escape "$s"
  e2e_wait_for "$s" "ZLOBNA.TXT" || { e2e_fail "$s" "no file picker"; return; }
  e2e_key "$s" Enter
  e2e_wait_for "$s" "ab←[2Jcd" || { e2e_fail "$s" "ESC [ 2 J not shown as glyphs"; return; }
  e2e_wait_for "$s" "←]0;pwned•x" || e2e_fail "$s" "the OSC title and BEL not shown as glyphs"
  e2e_wait_for "$s" "│•←c " || e2e_fail "$s" "BEL and ESC c not shown as glyphs"
  [[ $(e2e_row "$s" 1) == " ESC=izhod"* ]] || e2e_fail "$s" "the screen was cleared"
  e2e_ok "$s" "hostile exercise lines shown as glyphs"

  # Typed and pasted sequences: keys that are refused, nothing more.
  local before
  before=$(e2e_screen "$s")
  e2e_type "$s" $'\e[2J'
  sleep 0.1
  e2e_type "$s" $'\e]0;pwned\a'
  sleep 0.1
  e2e_type "$s" $'\e[?1049l\e[31m\eP1$r\e\\'
  sleep 0.3
  [[ $(e2e_row "$s" 1) == " ESC=izhod"* ]] || e2e_fail "$s" "typed sequences reached the terminal"
  [[ $(e2e_screen "$s" | sed -n '2,19p') == "$(sed -n '2,19p' <<<"$before")" ]] ||
    e2e_fail "$s" "typed sequences changed the screen outside the typing line"
  e2e_ok "$s" "typed escape sequences refused"

  # 10,000 characters in one paste.
  local paste
  paste=$(head -c 10000 /dev/zero | tr '\0' 'f')
  local started=$SECONDS
  e2e_type "$s" "$paste"
  e2e_key "$s" F6
  if e2e_wait_for "$s" "STATISTIKA-UPORABNIK" 20; then
    e2e_ok "$s" "10,000-character paste taken in $((SECONDS - started)) s"
  else
    e2e_fail "$s" "no answer after a 10,000-character paste"
  fi

  [[ $(e2e_pane_flag "$s" pane_title) == "$title_before" ]] ||
    e2e_fail "$s" "the window title changed to $(e2e_pane_flag "$s" pane_title)"
  kill -TERM "$(e2e_pid "$s")"
  e2e_wait_end "$s" || e2e_fail "$s" "did not end"
}
run
e2e_finish
