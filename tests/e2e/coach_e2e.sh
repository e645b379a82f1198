#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The coach in a real terminal. A learner's record says f was missed often
# until yesterday: F11 shows F red and offers a practice of f, whose screen
# names the key. Typed mid-exercise, the page says the practice comes after
# and offers no ENTER. Two ordinary exercises typed without a miss, and F
# has left red. F1's help names F11. The learner logs in as " ana", and the
# rows written as "Ana" are theirs.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux


# Twenty exercises of yesterday, each with 17 hits and 3 misses of f and 20
# hits of j.
record_of_yesterday() {
  local a=$1 day i
  day=$(date -d yesterday +%F)
  {
    printf 'datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms\r\n'
    for ((i = 0; i < 20; i++)); do
      printf '%s,10:%02d:00,DRUX,Ana,1,f,17,3,220\r\n' "$day" "$i"
      printf '%s,10:%02d:00,DRUX,Ana,1,j,20,0,200\r\n' "$day" "$i"
    done
  } >"$a/DRUXTIPK.CSV"
  {
    printf 'datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka\r\n'
    for ((i = 0; i < 20; i++)); do
      printf '%s,10:%02d:00,DRUX,Ana,1,1,230,3,60.0,230.0,155.0,\r\n' "$day" "$i"
    done
  } >"$a/DRUXZGOD.CSV"
}

ex1="fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj fff jjj"
ex2="fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf fjfj jfjf"

s=coach
run() {
  record_of_yesterday "$(flows_a "$s")"
  flows_login "$s" drux " ana" || return

  flows_open_progress "$s" || return
  local red
  red=$(flows_middle_bg "$s" 12 "▓ ▓")
  [[ $red != none && $(flows_middle_bg "$s" 7 "▓F▓") == "$red" ]] ||
    e2e_fail "$s" "F is not red at the start: $(e2e_row "$s" 7)"
  [[ $(e2e_row "$s" 15) == "║ f "* ]] || e2e_fail "$s" "f is not the weakest key: $(e2e_row "$s" 15)"
  e2e_row "$s" 24 | grep -qF "Vadi šibko tipko f: pritisni ENTER." ||
    e2e_fail "$s" "no practice of f offered: $(e2e_row "$s" 24)"
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER: no practice" e2e_wait_for "$s" "VAJA=000" || return
  e2e_row "$s" 25 | grep -qF "Vaja za šibke tipke: f" ||
    e2e_fail "$s" "the practice does not name its key: $(e2e_row "$s" 25)"
  e2e_key "$s" F10
  flows_expect "$s" "F10: not back on exercise 1" e2e_wait_for "$s" "VAJA=001" || return

  # Mid-exercise the practice waits for the exercise's end.
  e2e_type "$s" "fff jjj"
  flows_open_progress "$s" || return
  e2e_row "$s" 24 | grep -qF "Vajo za šibke tipke začneš po končani vaji." ||
    e2e_fail "$s" "mid-exercise the page does not say the practice comes after: $(e2e_row "$s" 24)"
  e2e_screen "$s" | grep -qF "ENTER=vaja" && e2e_fail "$s" "mid-exercise the page offers ENTER"
  e2e_escape "$s"
  flows_expect "$s" "the page did not close" flows_wait_gone "$s" "NAPREDEK" || return
  e2e_type "$s" "${ex1#fff jjj}"
  e2e_key "$s" Enter
  flows_type_lines "$s" "$ex1" "$ex1"
  flows_expect "$s" "no statistics page after exercise 1" e2e_wait_for "$s" "STATISTIKA ZA VAJO" ||
    return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" e2e_wait_for "$s" "VAJA=002" || return
  flows_type_lines "$s" "$ex2" "$ex2" "$ex2"
  flows_expect "$s" "no statistics page after exercise 2" e2e_wait_for "$s" "STATISTIKA ZA VAJO" ||
    return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 3" e2e_wait_for "$s" "VAJA=003" || return

  # 165 strokes of f later, without a miss: F has left red.
  flows_open_progress "$s" || return
  [[ $(flows_middle_bg "$s" 7 "▓F▓") == none ]] || e2e_fail "$s" "F is still red: $(e2e_row "$s" 7)"
  e2e_row "$s" 7 | grep -qF "F" || e2e_fail "$s" "no F cap: $(e2e_row "$s" 7)"
  e2e_escape "$s"
  flows_expect "$s" "the page did not close" flows_wait_gone "$s" "NAPREDEK" || return

  e2e_key "$s" F1
  flows_expect "$s" "F1: no help" e2e_wait_for "$s" "POMEN OSTALIH TIPK" || return
  e2e_row "$s" 23 | grep -qF "F11.......napredek in vaja za šibke tipke (tudi Alt+N)" ||
    e2e_fail "$s" "the help does not name F11: $(e2e_row "$s" 23)"
  e2e_key "$s" Enter
  e2e_ok "$s" "F red, its practice named on screen; mid-exercise no ENTER; red gone after two exercises; F1 names F11"
}
run
e2e_finish
