#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A learner's first minutes in DRUX: the login skipped, exercise 1 typed
# with one wrong key, the statistics page with its figures and prompt,
# ENTER to exercise 2 with its keyboard picture; then the help page, the
# code table and the running statistics page opened in the middle of a line,
# each leaving the screen, the line and the cursor exactly as they were.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

mapfile -t ex1 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 1)
mapfile -t ex2 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 2)
if ((${#ex1[@]} != 3 || ${#ex2[@]} != 3)); then
  e2e_fail course "exercises 1 and 2 not found in content/course1.txt"
  e2e_finish
fi

s=typing
flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; e2e_finish; }

exercise_one() {
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return 1
  e2e_escape "$s"
  flows_expect "$s" "ESC at the login did not start exercise 1" e2e_wait_for "$s" "VAJA=001" ||
    return 1
  # The template window holds the three lines, the auxiliary line the one
  # being typed, and the mark » stands left of it.
  flows_expect "$s" "exercise 1 is not in the template window" flows_wait_template "$s" "${ex1[@]}" ||
    return 1
  [[ $(e2e_row "$s" 20) == " ${ex1[0]}" ]] || e2e_fail "$s" "auxiliary line: $(e2e_row "$s" 20)"
  [[ $(e2e_row "$s" 16) == "»"* ]] || e2e_fail "$s" "no mark on the first template line"
  flows_expect "$s" "cursor not at the start of the typing line" flows_wait_cursor "$s" "2,22 1"

  # Three correct characters, then one wrong: refused with the bell.
  local first=${ex1[0]}
  e2e_type "$s" "${first:0:3}"
  flows_expect "$s" "typed characters not shown" e2e_wait_row "$s" 21 "04══╗$" || return 1
  [[ $(e2e_pane_flag "$s" window_bell_flag) == 0 ]] || e2e_fail "$s" "the bell rang for right keys"
  local wrong=x
  [[ ${first:3:1} == x ]] && wrong=y
  e2e_type "$s" "$wrong"
  local deadline=$((SECONDS + 3))
  while [[ $(e2e_pane_flag "$s" window_bell_flag) != 1 ]] && ((SECONDS <= deadline)); do sleep 0.05; done
  [[ $(e2e_pane_flag "$s" window_bell_flag) == 1 ]] || e2e_fail "$s" "no bell for the wrong key"
  [[ $(e2e_row "$s" 22) == "║${first:0:3} "* && $(e2e_row "$s" 21) == *"04══╗" ]] ||
    e2e_fail "$s" "the wrong key was entered: $(e2e_row "$s" 22)"

  e2e_type "$s" "${first:3}"
  e2e_key "$s" Enter
  flows_expect "$s" "line 1 not accepted" e2e_wait_row "$s" 24 "^ \*\*\* OK - PRAVILNO \*\*\*" ||
    return 1
  flows_expect "$s" "the mark did not move to line 2" e2e_wait_row "$s" 17 "^»" || return 1
  [[ $(e2e_row "$s" 20) == " ${ex1[1]}" ]] || e2e_fail "$s" "auxiliary line after line 1: $(e2e_row "$s" 20)"
  flows_type_lines "$s" "${ex1[1]}" "${ex1[2]}"

  # The statistics page: one exercise, one error, every key counted
  # (the characters, the wrong key and the three ENTERs).
  local prompt=" ENTER=naslednja   I=ista   P=poljubna vaja "
  flows_expect "$s" "no statistics page after exercise 1" e2e_wait_row "$s" 23 "$prompt" || return 1
  local strokes=$((${#ex1[0]} + ${#ex1[1]} + ${#ex1[2]} + 1 + 3))
  local page
  page=$(e2e_screen "$s")
  local want
  for want in " STATISTIKA-UPORABNIK: * neprijavljen uporabnik * " " NAČIN DELA  (1) " \
    "OPRAVLJENIH VAJ       1" "TRENUTNA VAJA........001" "NAPAK PRI VAJI         1" \
    "VSEH  NAPAK           1" "$(printf 'VSEH  UDARCEV    %6d' "$strokes")" \
    "$(printf 'UDARCEV PRI VAJI   %5d' "$strokes")" \
    "$(awk -v n="$strokes" 'BEGIN { printf "NAPAK V PROC.   %6.2f%%", 100 / n }')" \
    "Nepravilne udarce" "║ V │U/min│Nap.║"; do
    grep -qF -- "$want" <<<"$page" || e2e_fail "$s" "the statistics page lacks \"$want\""
  done
  grep -qE '^║ ║  1│ *[0-9]+\.[0-9]│1   ║' <<<"$(sed -n 13p <<<"$page")" ||
    e2e_fail "$s" "table row of exercise 1: $(sed -n 13p <<<"$page")"
  [[ $(flows_cursor "$s") == *" 0" ]] || e2e_fail "$s" "cursor shown while the page waits"
  e2e_ok "$s" "exercise 1 with one wrong key: $strokes strokes, 1 error, the prompt"
}

exercise_two() {
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER did not lead to exercise 2" e2e_wait_row "$s" 1 "VAJA=002" || return 1
  flows_expect "$s" "exercise 2 is not in the template window" flows_wait_template "$s" "${ex2[@]}" ||
    return 1
  # The keyboard picture of the home row: the eight home keys in double
  # frames with their fingers, and the space bar with both thumbs.
  local guide
  guide=$(flows_rows "$s" 2 14)
  for want in "║ A ║ ║ S ║ ║ D ║ ║ F ║" "║ J ║ ║ K ║ ║ L ║ ║ Č ║" \
    "mez.  prs.  sre.  kaz." "kaz.  sre.  prs.  mez." "P  R  E  S  L  E  D  N  I  C  A" \
    "levi palec    desni palec"; do
    grep -qF -- "$want" <<<"$guide" || e2e_fail "$s" "the keyboard picture lacks \"$want\""
  done
  [[ $(e2e_row "$s" 2) == "$(printf '▒%.0s' {1..80})" ]] || e2e_fail "$s" "the guide's frame is not whole"
  [[ $(e2e_row "$s" 22) =~ ^║\ +║$ && $(e2e_row "$s" 24) =~ ^\ *$ ]] ||
    e2e_fail "$s" "the typing line or the messages were not cleared"
  flows_expect "$s" "cursor not back at the typing line" flows_wait_cursor "$s" "2,22 1"
  e2e_ok "$s" "ENTER: exercise 2 with the keyboard picture"
}

# F1, F8 and F6 in the middle of a line: each covers the screen, and the key
# that closes it leaves everything, the cursor included, as it was.
pop_ups() {
  local typed=${ex2[0]:0:4}
  e2e_type "$s" "$typed"
  flows_expect "$s" "typing in exercise 2 not shown" e2e_wait_row "$s" 22 "^║$typed " || return 1
  flows_expect "$s" "cursor not after the typed text" flows_wait_cursor "$s" "6,22 1" || return 1
  local before
  before=$(flows_snapshot "$s")

  e2e_key "$s" F1
  flows_expect "$s" "F1: no help page" e2e_wait_for "$s" "GIBANJE PO LINIJSKEM UREJEVALNIKU" || return 1
  e2e_wait_for "$s" "ZA NADALJEVANJE PRITISNI TIPKO  <ENTER>" || e2e_fail "$s" "F1: help page without its prompt"
  e2e_key "$s" Enter
  flows_expect "$s" "F1: the screen is not as before" flows_wait_snapshot "$s" "$before" || return 1
  e2e_ok "$s" "F1 opened and closed the help page"

  e2e_key "$s" F8
  flows_expect "$s" "F8: no code table" e2e_wait_for "$s" "KODNA  TABELA" || return 1
  e2e_wait_for "$s" "65A" || e2e_fail "$s" "F8: the table lacks code 65"
  e2e_key "$s" Enter
  flows_expect "$s" "F8: the screen is not as before" flows_wait_snapshot "$s" "$before" || return 1
  e2e_ok "$s" "F8 opened and closed the code table"

  e2e_key "$s" F6
  flows_expect "$s" "F6: no statistics page" e2e_wait_for "$s" "STATISTIKA ZA VAJO" || return 1
  e2e_wait_for "$s" "$(printf 'UDARCEV PRI VAJI   %5d' 4)" || e2e_fail "$s" "F6: strokes of the exercise are not 4"
  e2e_wait_for "$s" "TRENUTNA VAJA........002" || e2e_fail "$s" "F6: not exercise 2"
  # The clock runs while the page waits: it moves on, however busy the
  # machine is.
  local clock1 clock2 deadline=$((SECONDS + 5))
  clock1=$(e2e_row "$s" 9 | grep -oE 'TEKOČI ČAS +[0-9:.]+')
  while ((SECONDS <= deadline)); do
    sleep 0.1
    clock2=$(e2e_row "$s" 9 | grep -oE 'TEKOČI ČAS +[0-9:.]+')
    [[ -z $clock1 ]] && clock1=$clock2
    [[ -n $clock1 && $clock1 != "$clock2" ]] && break
  done
  [[ -n $clock1 && $clock1 != "$clock2" ]] || e2e_fail "$s" "F6: the clock stands still ($clock1, $clock2)"
  [[ $(flows_cursor "$s") == *" 0" ]] || e2e_fail "$s" "F6: cursor shown on the running page"
  # Any key closes it, and that key does not reach the typing line.
  e2e_type "$s" "q"
  flows_expect "$s" "F6: the screen is not as before" flows_wait_snapshot "$s" "$before" || return 1
  e2e_ok "$s" "F6 showed the running clock and closed on a key"

  # The line goes on where it was.
  e2e_type "$s" "${ex2[0]:4:5}"
  flows_expect "$s" "typing did not go on after the pop-ups" \
    e2e_wait_row "$s" 22 "^║${ex2[0]:0:9} " || return 1
}

exercise_one && exercise_two && pop_ups
e2e_finish
