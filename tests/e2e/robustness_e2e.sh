#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What goes wrong around a learner: a signal in the middle of independent
# work or while the statistics page runs its clock gives the terminal back
# and keeps every product line written; a paste of 10,000 characters into
# independent work reaches the product file character for character; a
# window made too small on the end-of-exercise page comes back as it was.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux
if ! iconv -f UTF-8 -t IBM852 </dev/null >/dev/null 2>&1; then
  echo "$E2E_NAME: SKIPPED: iconv cannot convert to code page 852"
  exit 0
fi

# The program's process, looked up below the pane's shell the way a user
# would find it, and checked against the pid the wrapper noted.
program_pid() {
  local s=$1 name=$2 pids
  pids=$(flows_pids_in_pane "$s" "$name")
  if [[ $pids != "$(e2e_pid "$s")" ]]; then
    e2e_fail "$s" "processes called $name in the pane: '$pids', the wrapper noted $(e2e_pid "$s")"
    return 1
  fi
  echo "$pids"
}

# The terminal as the program found it: cooked mode with echo, the main
# screen, the cursor shown.
terminal_given_back() {
  local s=$1 what=$2
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "$what: terminal left without icanon/echo"
  [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "$what: still on the alternate screen"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "$what: cursor hidden"
}

# Work mode 7 entered with the product file FILE (a DOS name on drive A).
to_independent_work() {
  local s=$1 file=$2
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return 1
  flows_title_date "$s" >"$E2E_TMP/$s.date"
  e2e_type "$s" "Ana"
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 1" e2e_wait_row "$s" 1 "VAJA=001" || return 1
  e2e_key "$s" F7
  flows_expect "$s" "F7: no work-mode dialog" e2e_wait_for "$s" "NOV NAČIN=" || return 1
  e2e_type "$s" "7"
  e2e_key "$s" Enter
  flows_expect "$s" "no product file prompt" e2e_wait_for "$s" "DATOTEKA:" || return 1
  e2e_type "$s" "$file"
  e2e_key "$s" Enter
  flows_expect "$s" "work mode 7 not entered" e2e_wait_row "$s" 1 "N=7" || return 1
}

# The product file expected from LINES: the header, then each line padded
# to 77 characters, in code page 852 with CR LF.
product_lines() {
  local line
  for line in "$@"; do printf '%s%*s\r\n' "$line" $((77 - ${#line})) ''; done
}

# One case is STATE:SIGNAL, STATE "work7" (two product lines written and a
# third being typed) or "page" (the running statistics page).
check_signal() {
  local state=${1%%:*} signal=${1##*:}
  local s="$state-$signal" a
  a=$(flows_a "$s")
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  local lines=("Prva vrstica, čšž." "Druga vrstica, ČŠŽ.")
  case $state in
    work7)
      to_independent_work "$s" 'A:\IZDELEK.TXT' || return
      flows_type_lines "$s" "${lines[@]}"
      flows_expect "$s" "line 2 not shown" e2e_wait_row "$s" 24 "Druga vrstica" || return
      e2e_type "$s" "tretja, ne oddana"
      flows_expect "$s" "line 3 not typed" e2e_wait_row "$s" 22 "^║tretja" || return
      ;;
    page)
      flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
      e2e_escape "$s"
      flows_expect "$s" "no exercise 1" e2e_wait_row "$s" 1 "VAJA=001" || return
      e2e_key "$s" F6
      flows_expect "$s" "F6: no running page" e2e_wait_for "$s" "PRITISNI POLJUBNO TIPKO" || return
      ;;
  esac
  local pid
  pid=$(program_pid "$s" drux) || return
  kill -s "$signal" "$pid"
  flows_expect "$s" "SIG$signal did not end the program" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == $((128 + $(kill -l "$signal"))) ]] ||
    e2e_fail "$s" "exit status $(e2e_status "$s") after SIG$signal"
  terminal_given_back "$s" "SIG$signal"
  if [[ $state == work7 ]]; then
    local file=$a/IZDELEK.TXT want got
    want=$(printf '*** Ana   *** DATUM %s ***\r\n' "$(cat "$E2E_TMP/$s.date")"; product_lines "${lines[@]}")
    got=$(flows_to_utf8 "$file" 2>/dev/null)
    [[ $got == "$want" ]] || e2e_fail "$s" "after SIG$signal the product file holds:"$'\n'"$got"
  fi
  e2e_ok "$s" "SIG$signal: terminal given back$([[ $state == work7 ]] && echo ", product lines on disk")"
}

# 10,000 characters pasted into independent work: Slovene letters split
# across reads, an empty line (77 blanks in the file), a line longer than
# the typing line (its first 77 kept); the program answers F1 afterwards.
check_paste() {
  local s=paste a
  a=$(flows_a "$s")
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  to_independent_work "$s" 'A:\LEPLJENO.TXT' || return
  local words=(čebela šola žaba ćevap đak ČEBELA ŠOLA ŽABA lipa hiša "12,5%" "a-b;" "(x)" "\"y\"")
  local lines=() line n=0 total=0 i
  while ((total < 10000)); do
    line=""
    for ((i = 0; i < 3 + n % 9; i++)); do line+="${words[(n + i * 5) % ${#words[@]}]} "; done
    line+="$n"
    ((n == 7)) && line=""
    ((n == 11)) && line=$(printf 'dolga%.0s' {1..18})
    lines+=("$line")
    total=$((total + ${#line} + 1))
    n=$((n + 1))
  done
  printf '%s\n' "${lines[@]}" >"$E2E_TMP/paste.txt"
  tm load-buffer -b paste "$E2E_TMP/paste.txt"
  local started=$SECONDS
  tm paste-buffer -b paste -t "$s"
  e2e_key "$s" F1
  if ! e2e_wait_for "$s" "GIBANJE PO LINIJSKEM" 30; then
    e2e_fail "$s" "no answer to F1 after pasting $total characters"
    return
  fi
  e2e_ok "$s" "$total characters in ${#lines[@]} lines pasted, F1 answered after $((SECONDS - started)) s"
  e2e_key "$s" Enter
  flows_wait_gone "$s" "GIBANJE PO LINIJSKEM" || e2e_fail "$s" "help page stayed"
  e2e_escape "$s"
  flows_expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  e2e_key "$s" d
  flows_expect "$s" "did not end" e2e_wait_end "$s" || return
  local kept=()
  for line in "${lines[@]}"; do kept+=("${line:0:77}"); done
  local want got
  want=$(product_lines "${kept[@]}")
  got=$(flows_to_utf8 "$a/LEPLJENO.TXT" | sed '1d' | head -n ${#lines[@]})
  if [[ $got != "$want" ]]; then
    e2e_fail "$s" "the product file differs from the paste:"
    diff <(echo "$want") <(echo "$got") | head -10 >&2
    return
  fi
  e2e_ok "$s" "every pasted line in the product file, the long one cut at 77"
}

# A window too small on the end-of-exercise page and back: the same page,
# and its prompt still answers. (The running page: resize_e2e.sh.)
check_resize() {
  local s=resize
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" e2e_wait_row "$s" 1 "VAJA=001" || return
  mapfile -t ex1 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 1)
  flows_type_lines "$s" "${ex1[@]}"
  flows_expect "$s" "no statistics page" e2e_wait_row "$s" 23 "ENTER=naslednja" || return
  local before
  before=$(flows_snapshot "$s")
  tm resize-window -t "$s" -x 79 -y 25
  flows_expect "$s" "no notice at 79 × 25" e2e_wait_for "$s" "Okno je premajhno" || return
  tm resize-window -t "$s" -x 80 -y 25
  flows_expect "$s" "the page is not as before" flows_wait_snapshot "$s" "$before" || return
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER after the resize did not lead to exercise 2" e2e_wait_row "$s" 1 "VAJA=002" ||
    return
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "end-of-exercise page: notice, the same page, the prompt still answers"
}

run_case() {
  case $1 in
    paste) check_paste ;;
    resize) check_resize ;;
    *) check_signal "$1" ;;
  esac
}

cases=(paste resize)
for signal in TERM HUP INT QUIT SEGV; do cases+=("work7:$signal" "page:$signal"); done
e2e_each run_case "${cases[@]}"
e2e_finish
