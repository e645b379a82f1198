#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs under the terminal types learners use: every key the engine
# acts on gives its key code (seen through what the key does), the glyphs
# and attributes come out right for the terminal's colours, Ctrl+C, Ctrl+Z,
# Ctrl+S and Ctrl+\ are keys and nothing more, an outside program gets the
# terminal and gives it back with the screen as it was, and the end leaves
# the terminal usable. Also a locale without UTF-8: ASCII stand-ins and one
# note on stderr.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux

TERMS=(xterm-256color xterm screen tmux-256color linux vt100)

# The viewer that F12 starts: it notes its arguments and draws on the
# handed-over terminal.
cat >"$E2E_TMP/viewer" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$E2E_TMP/viewer.\$PPID.args"
printf 'outside program\n'
sleep 0.2
EOF
chmod +x "$E2E_TMP/viewer"
# F12 shows a statistics file that is there.
mkdir -p "$XDG_DATA_HOME/drux/A"
printf 'x\r\n' >"$XDG_DATA_HOME/drux/A/DRUXSTA.TXT"

# The exercises folder that the file picker lists.
mkdir -p "$E2E_TMP/c/ZVK/VAJE"
for name in PRVA DRUGA TRETJA; do
  printf '5 = 1 Naslov\r\nGlava\r\nfff\r\njjj\r\nfjf\r\n' >"$E2E_TMP/c/ZVK/VAJE/$name.TXT"
done

# expect SESSION WHAT COMMAND...: runs a wait and records a failure.
expect() {
  local s=$1 what=$2
  shift 2
  if "$@"; then return 0; fi
  e2e_fail "$s" "$what"
  return 1
}

e2e_wait_gone() {
  local session=$1 text=$2 seconds=${3:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen "$session" | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  return 1
}

# The snapshot stays what it was (a full repaint after an outside program).
e2e_wait_snapshot() {
  local session=$1 expected=$2 seconds=${3:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    [[ $(e2e_snapshot "$session") == "$expected" ]] && return 0
    sleep 0.05
  done
  return 1
}

# The attributes of the status line (0x6F: bright white on brown) and of
# the whole screen fit what the terminal can show.
check_attributes() {
  local s=$1 term=$2 attrs row1
  attrs=$(e2e_attributes "$s")
  row1=$(sed -n 1p <<<"$attrs" | awk '{ print $3 }')  # the E of " ESC"
  case $term in
    vt100)
      [[ $row1 == "d/d/br" ]] || e2e_fail "$s" "status line is $row1, not bold reverse video"
      grep -qE '(^| )[0-9c]' <<<"$attrs" && e2e_fail "$s" "colours on a terminal without colours"
      ;;
    xterm | screen | linux)
      [[ $row1 == "37/43/b" ]] || e2e_fail "$s" "status line is $row1, not bold white on brown"
      grep -qE '(^| )(9[0-7]|10[0-7]|c[0-9]+)/' <<<"$attrs" &&
        e2e_fail "$s" "bright colours on an 8-colour terminal"
      ;;
    *)
      [[ $row1 == "97/43/" ]] || e2e_fail "$s" "status line is $row1, not bright white on brown"
      ;;
  esac
}

check_term() {
  local term=$1 s=$1
  E2E_ENV="TERM=$term DRUX_VIEWER=$E2E_TMP/viewer" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }

  # Login: letters, Backspace (0x7f) and Enter.
  expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_type "$s" "Anaa"
  expect "$s" "typed name not shown" e2e_wait_for "$s" "Anaa" || return
  e2e_key "$s" BSpace
  expect "$s" "Backspace did not delete" e2e_wait_gone "$s" "Anaa" || return
  e2e_key "$s" Enter
  expect "$s" "Enter did not log in" e2e_wait_for "$s" "VAJA=001" || return
  [[ $(e2e_row "$s" 2) == ▒▒▒* ]] || e2e_fail "$s" "row 2 does not show the ▒ glyphs"
  check_attributes "$s" "$term"

  # The function keys, each by what it opens or changes.
  e2e_key "$s" F1
  expect "$s" "F1: no help page" e2e_wait_for "$s" "GIBANJE PO LINIJSKEM UREJEVALNIKU" || return
  # The cursor hides while a prompt waits and is back in the editor after.
  [[ $(e2e_pane_flag "$s" cursor_flag) == 0 ]] || e2e_fail "$s" "cursor shown on the help page"
  e2e_key "$s" Enter
  expect "$s" "help page stayed" e2e_wait_gone "$s" "GIBANJE PO LINIJSKEM" || return
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden in the editor"
  [[ $(e2e_pane_flag "$s" cursor_y) == 21 ]] || e2e_fail "$s" "cursor not on the editor row"
  e2e_key "$s" F2
  expect "$s" "F2: auxiliary line not hidden" e2e_wait_row "$s" 20 "^ ░{20}" || return
  e2e_key "$s" F2
  expect "$s" "F2: auxiliary line not back" e2e_wait_row "$s" 20 "^ fff jjj" || return
  e2e_key "$s" F3
  expect "$s" "F3: template not hidden" e2e_wait_row "$s" 17 "░{20}" || return
  e2e_key "$s" F3
  expect "$s" "F3: template not back" e2e_wait_row "$s" 17 "fff jjj" || return
  e2e_type "$s" "fff"
  expect "$s" "typing not shown" e2e_wait_row "$s" 22 "^║fff " || return
  e2e_key "$s" F4
  expect "$s" "F4: exercise not restarted" e2e_wait_row "$s" 22 "^║ +║$" || return
  e2e_key "$s" F6
  expect "$s" "F6: no statistics" e2e_wait_for "$s" "STATISTIKA-UPORABNIK: Ana " || return
  e2e_escape "$s"
  expect "$s" "statistics stayed" e2e_wait_gone "$s" "STATISTIKA-UPORABNIK" || return
  e2e_key "$s" F8
  expect "$s" "F8: no code table" e2e_wait_for "$s" "KODNA" || return
  e2e_escape "$s"
  expect "$s" "code table stayed" e2e_wait_gone "$s" "KODNA" || return
  e2e_key "$s" F9
  expect "$s" "F9: no exercise number prompt" e2e_wait_for "$s" "VPIŠI ŠTEVILKO VAJE" || return
  e2e_type "$s" "12"
  e2e_key "$s" Enter
  expect "$s" "F9 12: not at exercise 12" e2e_wait_for "$s" "VAJA=012" || return
  e2e_key "$s" F10
  expect "$s" "F10: not at exercise 13" e2e_wait_for "$s" "VAJA=013" || return
  e2e_key "$s" Tab
  expect "$s" "Tab: still at exercise 13" e2e_wait_gone "$s" "VAJA=013" || return

  # F12 hands the terminal to the viewer and takes it back, screen and all.
  local before
  before=$(e2e_snapshot "$s")
  e2e_key "$s" F12
  expect "$s" "F12: the viewer did not run" \
    e2e_wait_for_file "$E2E_TMP/viewer.$(e2e_pid "$s").args" || return
  grep -qi "DRUXSTA.TXT" "$E2E_TMP/viewer.$(e2e_pid "$s").args" ||
    e2e_fail "$s" "the viewer got $(cat "$E2E_TMP/viewer.$(e2e_pid "$s").args")"
  expect "$s" "screen not the same after the viewer" e2e_wait_snapshot "$s" "$before" || return

  # Work mode 4 allows every editing key.
  e2e_key "$s" F7
  expect "$s" "F7: no work-mode dialog" e2e_wait_for "$s" "NOV NAČIN=" || return
  e2e_type "$s" "4"
  e2e_key "$s" Enter
  expect "$s" "work mode 4 not taken" e2e_wait_for "$s" "N=4" || return
  # Control keys are keys: nothing stops, suspends or freezes the program.
  e2e_key "$s" C-c C-z C-s 'C-\'
  e2e_type "$s" "abc"
  expect "$s" "control keys stopped the program" e2e_wait_row "$s" 22 "^║abc " || return
  expect "$s" "column is not 4" e2e_wait_row "$s" 21 "04══╗$" || return
  e2e_key "$s" Left
  expect "$s" "Left: column is not 3" e2e_wait_row "$s" 21 "03══╗$" || return
  e2e_key "$s" Home
  expect "$s" "Home: column is not 1" e2e_wait_row "$s" 21 "01══╗$" || return
  e2e_key "$s" Right
  expect "$s" "Right: column is not 2" e2e_wait_row "$s" 21 "02══╗$" || return
  e2e_key "$s" Home
  e2e_key "$s" IC
  expect "$s" "Ins: no overwriting" e2e_wait_row "$s" 23 "Prekrivanje╝$" || return
  e2e_key "$s" IC
  expect "$s" "Ins: no inserting" e2e_wait_row "$s" 23 "═Vrivanje╝$" || return
  e2e_key "$s" DC
  expect "$s" "Del: not deleted" e2e_wait_row "$s" 22 "^║bc " || return
  e2e_key "$s" End
  expect "$s" "End: column is not 3" e2e_wait_row "$s" 21 "03══╗$" || return
  e2e_key "$s" BSpace
  expect "$s" "Backspace: not deleted" e2e_wait_row "$s" 22 "^║b " || return
  e2e_key "$s" C-y
  expect "$s" "Ctrl+Y: line not deleted" e2e_wait_row "$s" 22 "^║ +║$" || return
  e2e_type "$s" "xy"
  expect "$s" "typing not shown" e2e_wait_row "$s" 22 "^║xy " || return
  e2e_key "$s" F5
  expect "$s" "F5: line not deleted" e2e_wait_row "$s" 22 "^║ +║$" || return

  # ESC and D end it; the terminal is left usable.
  e2e_escape "$s"
  expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  e2e_key "$s" d
  expect "$s" "did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "exit status $(e2e_status "$s")"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after the end"
  e2e_ok "$s" "keys, glyphs, attributes, viewer and end under TERM=$term"
}

# Up and Down in the file picker of MOLVKOR move the highlight.
check_arrows() {
  local term=$1 s="arrows-$1"
  E2E_ENV="TERM=$term DRUX_DRIVE_C=$E2E_TMP/c" e2e_start "$s" "$(e2e_program molvkor)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  expect "$s" "no file picker" e2e_wait_for "$s" "TRETJA.TXT" || return
  # The row whose attributes differ from the others is the highlight.
  highlighted() {
    local names rows
    for name in DRUGA PRVA TRETJA; do
      local row
      row=$(e2e_screen "$s" | grep -n "$name.TXT" | cut -d: -f1)
      rows+="$name=$(e2e_attributes "$s" | sed -n "${row}p" | md5sum | cut -c1-8) "
    done
    echo "$rows"
  }
  # The list as drawn once it has stood still for a moment: a busy machine
  # may show the names before their highlight.
  local start after_down after_up deadline=$((SECONDS + 5))
  start=$(highlighted)
  while ((SECONDS <= deadline)); do
    sleep 0.2
    after_down=$(highlighted)
    [[ $after_down == "$start" ]] && break
    start=$after_down
  done
  e2e_key "$s" Down
  deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    after_down=$(highlighted)
    [[ $after_down != "$start" ]] && break
    sleep 0.05
  done
  e2e_key "$s" Up
  deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    after_up=$(highlighted)
    [[ $after_up == "$start" ]] && break
    sleep 0.05
  done
  [[ $after_down != "$start" ]] || e2e_fail "$s" "Down did not move the highlight"
  [[ $after_up == "$start" ]] || e2e_fail "$s" "Up did not move the highlight back"
  kill -TERM "$(e2e_pid "$s")"
  e2e_wait_end "$s" || e2e_fail "$s" "did not end"
  e2e_ok "$s" "Up and Down under TERM=$term"
}

# The C locale gives way to C.UTF-8 for the terminal: the real frames and
# the letters show, and what reaches the terminal is UTF-8 throughout.
check_ascii() {
  local s=ascii
  E2E_ENV="LANG=C LC_ALL=C" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  expect "$s" "no title" e2e_wait_for "$s" "Uporabnik prijavi se!" || return
  e2e_screen "$s" | grep -q "LANG=C.UTF-8" && e2e_fail "$s" "refused the C locale"
  [[ $(e2e_row "$s" 2) == "  ╔═"* ]] || e2e_fail "$s" "no UTF-8 frame: $(e2e_row "$s" 2)"
  kill -TERM "$(e2e_pid "$s")"
  expect "$s" "did not end" e2e_wait_end "$s" || return
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
  e2e_ok "$s" "the C locale coerced to UTF-8"
}

# Terminals that cannot place the cursor: refused like an unknown one.
check_dumb() {
  local s=dumb-$1
  E2E_ENV="TERM=$1 TERMINFO=$E2E_TMP/terminfo" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  expect "$s" "did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 2 ]] || e2e_fail "$s" "exit status $(e2e_status "$s") instead of 2"
  grep -q "TERM=$1 ne zna premikati kazalca" "$E2E_TMP/$s.err" ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
  e2e_ok "$s" "refused: $(e2e_stderr "$s")"
}

# A terminal type without a terminfo entry: a clear message and status 2.
check_unknown() {
  local s=unknown
  E2E_ENV="TERM=drux-no-such-terminal" e2e_start "$s" "$(e2e_program drux)" ||
    { e2e_fail "$s" "tmux did not start"; return; }
  expect "$s" "did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 2 ]] || e2e_fail "$s" "exit status $(e2e_status "$s") instead of 2"
  grep -q "TERM=drux-no-such-terminal ni znan" "$E2E_TMP/$s.err" ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left without icanon/echo"
  e2e_ok "$s" "refused: $(e2e_stderr "$s")"
}

e2e_wait_for_file() {
  local file=$1 deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    [[ -s $file ]] && return 0
    sleep 0.05
  done
  return 1
}

run_all() {
  case $1 in
    ascii) check_ascii ;;
    dumb-*) check_dumb "${1#dumb-}" ;;
    unknown) check_unknown ;;
    arrows-*) check_arrows "${1#arrows-}" ;;
    *) check_term "$1" ;;
  esac
}

cases=("${TERMS[@]}" ascii unknown dumb-dumb)
# An entry of our own that can do everything but place the cursor.
if command -v tic >/dev/null 2>&1 &&
  printf 'drux-nocup|a terminal without cursor addressing,\n\tam, cols#80, lines#25, bel=^G, clear=\\E[H\\E[2J, cr=\\r,\n' |
  tic -x -o "$E2E_TMP/terminfo" - 2>/dev/null; then
  cases+=(dumb-drux-nocup)
fi
for term in "${TERMS[@]}"; do
  [[ $term == vt100 ]] || cases+=("arrows-$term")
done
e2e_each run_all "${cases[@]}"
e2e_finish
