#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# drux-razred in a real terminal on a class of three: Ana typed her name in
# two cases (one learner), Bor typed his once as "Boor" (shown as a
# possible duplicate) and left a broken row, Cene practises MOLVA. The
# table's figures against the fixture, sorting by the column under the
# cursor, ENTER to Ana's progress page cell for cell as her own F11 in drux
# draws it, the notes of the duplicate and the broken row, ESC out.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
. "$(dirname "$0")/class_lib.sh"
e2e_require_tmux

class=$E2E_TMP/RAZRED
class_fixture "$class"
find "$class" -type f -exec md5sum {} + | sort >"$E2E_TMP/before.md5"

# The names of the first four rows, in screen order.
names() { e2e_screen "$s" | sed -n '4,7p' | sed 's/^║//' | awk '{printf "%s ", $1}'; }

short() { class_short_day "$1"; }

s=razred
start() { e2e_start "$s" "$(e2e_program drux-razred)" "$class"; }

run() {
  start || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no class screen" e2e_wait_for "$s" "RAZRED: 4 učenci" || return
  local want
  want="║Ana       $(short 0)  4    4  4    4  33             165       2.5      da   f  ║"
  [[ $(e2e_row "$s" 4) == "$want" ]] || e2e_fail "$s" "Ana's row: $(e2e_row "$s" 4)"
  want="║Boor    * $(short 10)  0    0  1    2      13         130      10.0      ne      ║"
  [[ $(e2e_row "$s" 5) == "$want" ]] || e2e_fail "$s" "Boor's row: $(e2e_row "$s" 5)"
  want="║Bor     * $(short 20)  0    0  1    2      12         120       1.0      da      ║"
  [[ $(e2e_row "$s" 6) == "$want" ]] || e2e_fail "$s" "Bor's row: $(e2e_row "$s" 6)"
  want="║Cene      $(short 0)  1    1  1    1               3 200       1.0      da      ║"
  [[ $(e2e_row "$s" 7) == "$want" ]] || e2e_fail "$s" "Cene's row: $(e2e_row "$s" 7)"
  # The class: minutes summed (4.5 and 7.5), the rest medians of the four,
  # three of them at the target.
  [[ $(e2e_row "$s" 20) == "║RAZRED    $(short 0)  1    5  1    8  33  13       3 148       1.8      3    f  ║" ]] ||
    e2e_fail "$s" "the class row: $(e2e_row "$s" 20)"
  [[ $(e2e_row "$s" 22) == *"Preskočene vrstice: 1 (bor/DRUXZGOD.CSV:3)"* ]] ||
    e2e_fail "$s" "no note of the broken row: $(e2e_row "$s" 22)"
  [[ $(e2e_row "$s" 23) == *"* Morda isti učenec: Boor in Bor"* ]] ||
    e2e_fail "$s" "no duplicate hint: $(e2e_row "$s" 23)"
  e2e_ok "$s" "rows, class row and notes"

  # Ten columns right stands on the speed: S sorts the slowest first, S
  # again the fastest.
  local i
  for ((i = 0; i < 10; i++)); do e2e_key "$s" Right; done
  e2e_key "$s" s
  flows_expect "$s" "S did not sort by speed" e2e_wait_row "$s" 4 "║Bor     *" || return
  [[ $(names) == "Bor Boor Ana Cene " ]] ||
    e2e_fail "$s" "ascending speed: $(e2e_screen "$s" | sed -n '4,7p')"
  e2e_key "$s" S
  flows_expect "$s" "S again did not turn the order" e2e_wait_row "$s" 4 "║Cene" || return
  [[ $(names) == "Cene Ana Boor Bor " ]] ||
    e2e_fail "$s" "descending speed: $(e2e_screen "$s" | sed -n '4,7p')"
  e2e_ok "$s" "sorted by speed both ways"

  # The cursor stayed on Ana (the first row before): ENTER shows her page.
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER: no progress page" flows_wait_progress "$s" || return
  flows_snapshot "$s" >"$E2E_TMP/class.page"

  # Her own F11 in drux, on her drive A, logged in as she logs in, back at
  # exercise 33, her last.
  local l=learner
  E2E_ENV="DRUX_DRIVE_A=$class/ana" e2e_start "$l" "$(e2e_program drux)" 33 ||
    { e2e_fail "$l" "tmux did not start"; return; }
  flows_expect "$l" "no login" e2e_wait_row "$l" 24 "Uporabnik prijavi se!" || return
  e2e_type "$l" "Ana"
  e2e_key "$l" Enter
  flows_expect "$l" "not at exercise 33" e2e_wait_for "$l" "VAJA=033" || return
  flows_open_progress "$l" || return
  flows_snapshot "$l" >"$E2E_TMP/f11.page"
  if cmp -s "$E2E_TMP/class.page" "$E2E_TMP/f11.page"; then
    e2e_ok "$s" "ENTER draws Ana's page as her F11 does"
  else
    e2e_fail "$s" "ENTER and F11 differ: $(diff "$E2E_TMP/class.page" "$E2E_TMP/f11.page" | head -20)"
  fi
  e2e_key "$l" Escape
  tm kill-session -t "=$l" 2>/dev/null

  # Any key gives the table back; ESC leaves, the full notes on stderr.
  e2e_key "$s" Space
  flows_expect "$s" "no table after the page" e2e_wait_for "$s" "RAZRED: 4 učenci" || return
  e2e_escape "$s"
  flows_expect "$s" "ESC did not leave" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "status $(e2e_status "$s")"
  [[ $(e2e_stderr "$s") == *"bor/DRUXZGOD.CSV, vrstica 3"* ]] ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  find "$class" -type f -exec md5sum {} + | sort | cmp -s - "$E2E_TMP/before.md5" ||
    e2e_fail "$s" "the learners' files changed"
  [[ $(find "$class" | wc -l) == 8 ]] || e2e_fail "$s" "files appeared: $(find "$class")"
  e2e_ok "$s" "ESC left with the notes, the learners' folders untouched"
}

run
e2e_finish
