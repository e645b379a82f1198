#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The learner's record in a real terminal: the first exercise of drux typed
# with eight wrong keys, each where an f was expected, leaves its row in
# A:\DRUXZGOD.CSV and one row per key in A:\DRUXTIPK.CSV; F11 then shows f in
# red and j in green with the exercise in the chart, and ESC gives back the
# screen cell for cell.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

s=record
line="fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj"

run() {
  flows_login "$s" drux Ana || return

  # Eight times a d where an f is due: refused, and a miss of f.
  e2e_type "$s" "$(flows_with_misses "$line" f d 8)"
  flows_expect "$s" "the wrong keys were not refused" e2e_wait_row "$s" 22 "║$line" || return
  e2e_key "$s" Enter
  flows_type_lines "$s" "$line" "$line"
  flows_expect "$s" "no statistics page" e2e_wait_for "$s" "STATISTIKA ZA VAJO" || return

  local a
  a=$(flows_a "$s")
  flows_expect "$s" "no DRUXZGOD.CSV on drive A" flows_wait_file "$a/DRUXZGOD.CSV" || return
  local rows
  rows=$(tr -d '\r' <"$a/DRUXZGOD.CSV")
  [[ $(sed -n 1p <<<"$rows") == "datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka,racun" ]] ||
    e2e_fail "$s" "DRUXZGOD.CSV header: $(sed -n 1p <<<"$rows")"
  [[ $(sed -n 2p <<<"$rows") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2},[0-9]{2}:[0-9]{2}:[0-9]{2},DRUX,Ana,1,1,224,8,[0-9]+\.[0-9],[0-9]+\.[0-9],-?[0-9]+\.[0-9],,$(id -un)$ ]] ||
    e2e_fail "$s" "DRUXZGOD.CSV row: $(sed -n 2p <<<"$rows")"
  rows=$(tr -d '\r' <"$a/DRUXTIPK.CSV" | cut -d, -f3-8)
  [[ $rows == *'DRUX,Ana,1," ",51,0'* ]] || e2e_fail "$s" "no row for the space: $rows"
  [[ $rows == *"DRUX,Ana,1,f,81,8"* ]] || e2e_fail "$s" "no row for f: $rows"
  [[ $rows == *"DRUX,Ana,1,j,81,0"* ]] || e2e_fail "$s" "no row for j: $rows"
  [[ $(wc -l <"$a/DRUXTIPK.CSV") == 4 ]] || e2e_fail "$s" "DRUXTIPK.CSV: $(cat "$a/DRUXTIPK.CSV")"
  # The account that ran the program ends every key row too.
  [[ $(tr -d '\r' <"$a/DRUXTIPK.CSV" | sed -n '2,$p' | grep -vc ",$(id -un)\$") == 0 ]] ||
    e2e_fail "$s" "a key row without the account: $(cat "$a/DRUXTIPK.CSV")"

  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" flows_wait_exercise "$s" 002 || return
  local before
  before=$(flows_snapshot "$s")
  flows_open_progress "$s" || return
  local red green
  # The legend beside the space bar: green and red on its last row.
  red=$(flows_middle_bg "$s" 12 "▓ ▓")
  green=$(flows_middle_bg "$s" 12 "░ ░")
  [[ $red != none && $green != none && $red != "$green" ]] ||
    e2e_fail "$s" "the legend's colours: red $red, green $green"
  [[ $(flows_middle_bg "$s" 7 "▓F▓") == "$red" ]] || e2e_fail "$s" "F is not red: $(e2e_row "$s" 7)"
  [[ $(flows_middle_bg "$s" 7 "░J░") == "$green" ]] || e2e_fail "$s" "J is not green: $(e2e_row "$s" 7)"
  # Typed by a machine, the exercise may take less than a tick, and a speed
  # of 0 draws no bar: the date under the chart tells that it is there.
  e2e_row "$s" 23 | grep -qF " $(date +%-d). $(date +%-m). " ||
    e2e_fail "$s" "the exercise is not in the chart: $(e2e_screen "$s" | sed -n 14,23p)"
  e2e_escape "$s"
  flows_expect "$s" "ESC did not give the screen back cell for cell" \
    flows_wait_snapshot "$s" "$before" || return
  e2e_ok "$s" "both files have the exercise's rows; F11 shows f red, j green and the chart; ESC restores"
}
run
e2e_finish
