#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each kind of terminal with the bytes it really sends: the key strings of
# its own terminfo entry (the Linux console's ESC [[A for F1, rxvt's ESC [7~
# for Home, and so on) rather than the xterm sequences tmux's key names
# give. Every key the engine acts on is proved by what it does. Under vt100
# the monochrome scheme is in force, and under every kind the cursor hides
# while the statistics page waits and shows again after.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux
if ! command -v tput >/dev/null 2>&1; then
  echo "$E2E_NAME: SKIPPED: tput is not installed"
  exit 0
fi

# rxvt is not one of the terminals learners are promised, but its keys are
# the most different; it runs when its terminfo entry is there.
KEY_TERMS=(xterm-256color xterm screen tmux-256color linux)
infocmp rxvt >/dev/null 2>&1 && KEY_TERMS+=(rxvt)

cat >"$E2E_TMP/viewer" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$E2E_TMP/viewer.\$PPID"
EOF
chmod +x "$E2E_TMP/viewer"

mkdir -p "$E2E_TMP/c/ZVK/VAJE"
for name in ENA DVA TRI; do
  printf '5 = 1 %s\r\nVaja\r\n%s fff\r\njjj\r\nfjf\r\n' "$name" "$name" >"$E2E_TMP/c/ZVK/VAJE/$name.TXT"
done

# key SESSION TERM CAPABILITY: the string terminfo gives for the key.
key() {
  local seq
  seq=$(tput -T"$2" "$3" 2>/dev/null)
  if [[ -z $seq ]]; then
    e2e_fail "$1" "terminfo of $2 has no $3"
    return 1
  fi
  flows_send "$1" "$seq"
}

column_is() { e2e_wait_row "$1" 21 "$(printf '%02d' "$2")══╗$"; }
line_is() { e2e_wait_row "$1" 22 "^║$2 +║$"; }

check_keys() {
  local term=$1 s=$1
  printf 'x\r\n' >"$(flows_a "$s")/DRUXSTA.TXT"  # for F12
  FLOWS_ENV="TERM=$term DRUX_VIEWER=$E2E_TMP/viewer" flows_start "$s" drux ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_type "$s" "Bor"
  key "$s" "$term" kbs
  flows_expect "$s" "kbs: not deleted in the login" flows_wait_gone "$s" "Bor" || return
  flows_send "$s" $'\r'
  flows_expect "$s" "CR: no login" e2e_wait_row "$s" 1 "VAJA=001" || return

  # Moves between exercises, all below four strokes.
  flows_send "$s" $'\t'
  flows_expect "$s" "Tab: not the first exercise of group 2" e2e_wait_row "$s" 1 "VAJA=050" || return
  key "$s" "$term" kf10
  flows_expect "$s" "kf10: not the next exercise" e2e_wait_row "$s" 1 "VAJA=051" || return
  key "$s" "$term" kf9
  flows_expect "$s" "kf9: no number prompt" e2e_wait_for "$s" "VPIŠI ŠTEVILKO VAJE" || return
  flows_send "$s" $'12\r'
  flows_expect "$s" "kf9 12: not at exercise 12" e2e_wait_row "$s" 1 "VAJA=012" || return
  local start
  start=$(e2e_row "$s" 20)
  start=${start:1:2}
  e2e_type "$s" "$start"
  flows_expect "$s" "typing not shown" line_is "$s" "$start" || return
  key "$s" "$term" kf4
  flows_expect "$s" "kf4: exercise not restarted" line_is "$s" "" || return

  # The display toggles and the pages.
  key "$s" "$term" kf2
  flows_expect "$s" "kf2: auxiliary line not hidden" e2e_wait_row "$s" 20 "^ ░{78}" || return
  key "$s" "$term" kf2
  key "$s" "$term" kf3
  flows_expect "$s" "kf3: template not hidden" e2e_wait_row "$s" 17 "^│░{20}" || return
  key "$s" "$term" kf3
  flows_expect "$s" "kf2, kf3: not back" e2e_wait_row "$s" 17 "^│[a-zčšž]" || return
  local before
  before=$(flows_snapshot "$s")
  key "$s" "$term" kf1
  flows_expect "$s" "kf1: no help page" e2e_wait_for "$s" "GIBANJE PO LINIJSKEM" || return
  flows_send "$s" $'\r'
  flows_expect "$s" "help page: not back" flows_wait_snapshot "$s" "$before" || return
  key "$s" "$term" kf8
  flows_expect "$s" "kf8: no code table" e2e_wait_for "$s" "KODNA  TABELA" || return
  flows_send "$s" " "
  flows_expect "$s" "code table: not back" flows_wait_snapshot "$s" "$before" || return
  key "$s" "$term" kf6
  flows_expect "$s" "kf6: no statistics page" e2e_wait_for "$s" "STATISTIKA-UPORABNIK: Bo " || return
  flows_expect "$s" "cursor shown while the statistics page waits" \
    e2e_wait_row "$s" 23 "PRITISNI POLJUBNO TIPKO" || return
  [[ $(flows_cursor "$s") == *" 0" ]] || e2e_fail "$s" "cursor shown while the statistics page waits"
  flows_send "$s" "x"
  flows_expect "$s" "statistics page: not back, cursor included" flows_wait_snapshot "$s" "$before" || return
  [[ $(flows_cursor "$s") == "2,22 1" ]] || e2e_fail "$s" "cursor after the page: $(flows_cursor "$s")"
  key "$s" "$term" kf12
  flows_expect "$s" "kf12: the viewer did not run" flows_wait_file "$E2E_TMP/viewer.$(e2e_pid "$s")" ||
    return
  flows_expect "$s" "viewer: not back" flows_wait_snapshot "$s" "$before" || return

  # Work mode 4 and the editing keys.
  key "$s" "$term" kf7
  flows_expect "$s" "kf7: no work-mode dialog" e2e_wait_for "$s" " NAČINI DELA V PROGRAMU MOLV " || return
  flows_send "$s" $'4\r'
  flows_expect "$s" "work mode 4 not taken" e2e_wait_row "$s" 1 "N=4" || return
  e2e_type "$s" "abcd"
  flows_expect "$s" "typing in mode 4" column_is "$s" 5 || return
  key "$s" "$term" khome
  flows_expect "$s" "khome: column is not 1" column_is "$s" 1 || return
  key "$s" "$term" kend
  flows_expect "$s" "kend: column is not 5" column_is "$s" 5 || return
  key "$s" "$term" kcub1
  flows_expect "$s" "kcub1: column is not 4" column_is "$s" 4 || return
  key "$s" "$term" kcuf1
  flows_expect "$s" "kcuf1: column is not 5" column_is "$s" 5 || return
  key "$s" "$term" khome
  key "$s" "$term" kich1
  flows_expect "$s" "kich1: no overwriting" e2e_wait_row "$s" 23 "Prekrivanje╝$" || return
  e2e_type "$s" "X"
  flows_expect "$s" "overwriting: not replaced" line_is "$s" Xbcd || return
  key "$s" "$term" kich1
  flows_expect "$s" "kich1: no inserting" e2e_wait_row "$s" 23 "═══Vrivanje╝$" || return
  key "$s" "$term" kdch1
  flows_expect "$s" "kdch1: not deleted" line_is "$s" Xcd || return
  key "$s" "$term" kend
  key "$s" "$term" kbs
  flows_expect "$s" "kbs: not deleted" line_is "$s" Xc || return
  flows_send "$s" $'\x19'
  flows_expect "$s" "Ctrl+Y: line not emptied" line_is "$s" "" || return
  e2e_type "$s" "yz"
  flows_expect "$s" "typing after Ctrl+Y" line_is "$s" yz || return
  key "$s" "$term" kf5
  flows_expect "$s" "kf5: line not emptied" line_is "$s" "" || return

  flows_send "$s" $'\e'
  flows_expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  sleep 0.2
  flows_send "$s" d
  flows_expect "$s" "did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "exit status $(e2e_status "$s")"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after the end"
  e2e_ok "$s" "every key from the terminfo of $term"
}

# Up and Down of the terminal's own arrows, in the file picker.
check_arrows() {
  local term=$1 s="arrows-$1"
  FLOWS_ENV="TERM=$term DRUX_DRIVE_C=$E2E_TMP/c" flows_start "$s" molvkor ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  flows_send "$s" $'\e'
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "TRI.TXT" || return
  # DVA, ENA, TRI: down twice and up once is ENA.
  key "$s" "$term" kcud1
  key "$s" "$term" kcud1
  key "$s" "$term" kcuu1
  flows_send "$s" $'\r'
  flows_expect "$s" "kcud1 kcud1 kcuu1: not the second file" e2e_wait_row "$s" 16 "^»ENA fff" || return
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "kcud1 and kcuu1 of $term in the picker"
}

# vt100 has no colours: the four monochrome roles are bold reverse video
# (0x78), the fixed attributes keep their own look, glyphs stay right.
check_monochrome() {
  local s=vt100
  FLOWS_ENV="TERM=vt100" flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  [[ $(flows_attr "$s" 3 52) == d/d/br ]] || e2e_fail "$s" "version box (title colour) is $(flows_attr "$s" 3 52)"
  e2e_escape "$s"
  flows_expect "$s" "no exercise" e2e_wait_row "$s" 1 "VAJA=001" || return
  local a
  a=$(flows_attr "$s" 15 1)
  [[ $a == d/d/br ]] || e2e_fail "$s" "template frame (work colour) is $a, not bold reverse"
  a=$(flows_attr "$s" 21 1)
  [[ $a == d/d/b ]] || e2e_fail "$s" "editor frame (text colour 0x0F) is $a, not bold"
  [[ $(e2e_row "$s" 21) == ╔═* && $(e2e_row "$s" 15) == ┌─* ]] || e2e_fail "$s" "frames not drawn with box glyphs"
  local cursor
  cursor=$(flows_cursor "$s")

  e2e_key "$s" F1
  flows_expect "$s" "F1: no help page" e2e_wait_for "$s" "GIBANJE PO LINIJSKEM" || return
  [[ $(e2e_row "$s" 1) == " ES┌──"* ]] || e2e_fail "$s" "help frame glyphs: $(e2e_row "$s" 1)"
  a=$(flows_attr "$s" 1 4)
  [[ $a == d/d/br ]] || e2e_fail "$s" "help frame (window colour 0x78) is $a, not bold reverse"
  e2e_key "$s" Enter
  flows_wait_gone "$s" "GIBANJE PO LINIJSKEM" || e2e_fail "$s" "help page stayed"

  e2e_key "$s" F6
  flows_expect "$s" "F6: no statistics page" e2e_wait_for "$s" "╔═══ STATISTIKA-UPORABNIK" || return
  a=$(flows_attr "$s" 1 1)
  [[ $a == d/d/br ]] || e2e_fail "$s" "statistics frame (page colour 0x78) is $a, not bold reverse"
  a=$(flows_attr "$s" 1 10)
  [[ $a == d/d/r ]] || e2e_fail "$s" "user caption (0x70) is $a, not reverse video"
  [[ $(flows_cursor "$s") == *" 0" ]] || e2e_fail "$s" "cursor shown while the statistics page waits"
  e2e_key "$s" Enter
  flows_expect "$s" "cursor not back after the page" flows_wait_cursor "$s" "$cursor" || return

  e2e_key "$s" F7
  flows_expect "$s" "F7: no work-mode dialog" e2e_wait_for "$s" " NAČINI DELA V PROGRAMU MOLV " || return
  a=$(flows_attr "$s" 1 1)
  [[ $a == d/d/b ]] || e2e_fail "$s" "dialog frame (0x0B) is $a, not bold"
  a=$(flows_attr "$s" 1 30)
  [[ $a == d/d/r ]] || e2e_fail "$s" "dialog title (0x70) is $a, not reverse video"
  e2e_escape "$s"
  kill -TERM "$(e2e_pid "$s")"
  e2e_wait_end "$s" || e2e_fail "$s" "did not end"
  [[ $(e2e_pane_flag "$s" cursor_flag) == 1 ]] || e2e_fail "$s" "cursor hidden after the end"
  e2e_ok "$s" "monochrome roles in bold reverse, fixed attributes kept, glyphs right"
}

run_case() {
  case $1 in
    vt100) check_monochrome ;;
    arrows-*) check_arrows "${1#arrows-}" ;;
    *) check_keys "$1" ;;
  esac
}

cases=(vt100)
for term in "${KEY_TERMS[@]}"; do cases+=("$term" "arrows-$term"); done
e2e_each run_case "${cases[@]}"
e2e_finish
