#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What DRUX leaves on drive A, byte for byte: the statistics block saved on
# leaving after two exercises, and the product file of independent work;
# then F12 on the statistics file with an outside viewer, with a viewer
# that is missing, and with the viewer of our own.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux
if ! iconv -f IBM852 -t UTF-8 </dev/null >/dev/null 2>&1; then
  echo "$E2E_NAME: SKIPPED: iconv cannot convert code page 852"
  exit 0
fi

mapfile -t ex1 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 1)
mapfile -t ex2 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 2)

# A stand-in for the outside viewer: it notes its arguments and the
# terminal mode it got, keeps a copy of the file, writes on the terminal and
# waits for a line typed there. Its path holds a blank, which a command
# line built for a shell would split.
mkdir -p "$E2E_TMP/viewer bin"
viewer="$E2E_TMP/viewer bin/smooth"
cat >"$viewer" <<EOF
#!/bin/sh
out="\${VIEWER_OUT:-$E2E_TMP/viewer}"
printf '%s\n' "\$#" "\$@" > "\$out.args.tmp"
cp -- "\$1" "\$out.copy" 2>/dev/null
stty -a > "\$out.stty" 2>&1
printf 'Pregledovalnik: %s\n' "\$1"
mv "\$out.args.tmp" "\$out.args"
read line
echo "\$line" > "\$out.line"
EOF
chmod +x "$viewer"

# A statistics file as a previous session left it: one block, code page 852.
stats_fixture() {
  {
    printf '╔═══ STATISTIKA-UPORABNIK: Žan Čuk ═══╗\r\n'
    printf '║ OPRAVLJENIH VAJ       2 │ šola, ćevap, đak ║\r\n'
    printf '%s\r\n\r\n' "$(printf '░%.0s' {1..80})"
  } | iconv -f UTF-8 -t IBM852 >"$1"
}

# Exercise N of the course typed to its end, without a wrong key.
type_exercise() {
  local s=$1
  shift
  flows_type_lines "$s" "$@"
  flows_expect "$s" "no statistics page at the end of an exercise" \
    e2e_wait_row "$s" 23 "ENTER=naslednja   I=ista   P=poljubna vaja"
}

# Two exercises, ESC, D, S: one block of 24 lines whose rows are the
# statistics page of the session.
check_save() {
  local s=save a
  a=$(flows_a "$s")
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  local date
  date=$(flows_title_date "$s")
  e2e_type "$s" "Špela"
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  type_exercise "$s" "${ex1[@]}" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" e2e_wait_for "$s" "VAJA=002" || return
  type_exercise "$s" "${ex2[@]}" || return
  local page
  page=$(e2e_screen "$s")
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 3" e2e_wait_for "$s" "VAJA=003" || return
  e2e_escape "$s"
  flows_expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  e2e_key "$s" d
  flows_expect "$s" "no save question after two exercises" \
    e2e_wait_for "$s" "ALI JO SHRANIM NA DISKETO?" || return
  [[ -e $a/DRUXSTA.TXT ]] && e2e_fail "$s" "the file was written before the answer"
  e2e_key "$s" s
  flows_expect "$s" "the program did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 0 ]] || e2e_fail "$s" "exit status $(e2e_status "$s")"

  local file=$a/DRUXSTA.TXT
  [[ -f $file ]] || { e2e_fail "$s" "no DRUXSTA.TXT on drive A: $(ls "$a")"; return; }
  # The bytes: 23 lines of 80 characters and an empty one, each ending in
  # CR LF, and no other line end.
  local lengths
  lengths=$(LC_ALL=C awk 'BEGIN { RS = "\r\n" } { print length($0) }' "$file" | sort | uniq -c |
    awk '{ printf "%s×%s ", $1, $2 }')
  [[ $lengths == "1×0 23×80 " ]] || e2e_fail "$s" "line lengths: $lengths"
  [[ $(wc -c <"$file") == $((23 * 82 + 2)) ]] || e2e_fail "$s" "size $(wc -c <"$file") instead of 1888"
  [[ $(LC_ALL=C tr -cd '\r' <"$file" | wc -c) == 24 && $(LC_ALL=C tr -cd '\n' <"$file" | wc -c) == 24 ]] ||
    e2e_fail "$s" "CR and LF come apart"
  [[ $(tail -c 84 "$file" | od -An -v -tx1 | tr -d ' \n') == "$(printf 'b0%.0s' {1..80})0d0a0d0a" ]] ||
    e2e_fail "$s" "line 23 is not 80 × ░ (code 176) followed by an empty line"
  grep -qaF "$(printf 'Špela' | iconv -f UTF-8 -t IBM852)" "$file" ||
    e2e_fail "$s" "the name is not in code page 852"

  # The rows: the file is the page as the session showed it, except the
  # right half of the totals box, which holds the banner, the date and the
  # time of saving instead of the exercise figures.
  local saved row want got
  mapfile -t saved < <(flows_to_utf8 "$file" | tr -d '\r')
  mapfile -t shown <<<"$page"
  for row in $(seq 1 22); do
    want=${shown[row - 1]}
    got=${saved[row - 1]}
    if ((row >= 3 && row <= 9)); then
      # Columns 1 to 30 and 57 to 80 (in characters).
      want="${want:0:30}|${want:56}"
      got="${got:0:30}|${got:56}"
    fi
    [[ $got == "$want" ]] || e2e_fail "$s" "row $row of the file differs from the screen:"$'\n'"file:   $got"$'\n'"screen: $want"
  done
  local right
  for row in "${saved[@]:2:7}"; do right+="${row:30:26}"$'\n'; done
  grep -qF "DRUX DRUX  DRUX DRUX" <<<"$right" || e2e_fail "$s" "no banner in the saved block"
  grep -qF "$date" <<<"$right" || e2e_fail "$s" "the date $date is not in the saved block"
  grep -qE "ob  [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{2}" <<<"$right" || e2e_fail "$s" "no time of saving"
  grep -qF "STATISTIKA ZA VAJO" <<<"${saved[*]}" && e2e_fail "$s" "the saved block has the exercise panel"
  grep -qF " STATISTIKA-UPORABNIK: Špela " <<<"${saved[0]}" || e2e_fail "$s" "row 1: ${saved[0]}"
  e2e_ok "$s" "one block of 24 lines, CR LF, code page 852, rows as on screen"
}

# A change of work mode after two exercises offers to save them: the block
# carries the mode they were done in, and the new mode holds afterwards.
check_mode_change() {
  local s=mode a
  a=$(flows_a "$s")
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  type_exercise "$s" "${ex1[@]}" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" e2e_wait_for "$s" "VAJA=002" || return
  type_exercise "$s" "${ex2[@]}" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 3" e2e_wait_for "$s" "VAJA=003" || return
  e2e_key "$s" F7
  flows_expect "$s" "F7: no work-mode dialog" e2e_wait_for "$s" "NOV NAČIN=" || return
  e2e_type "$s" "2"
  e2e_key "$s" Enter
  flows_expect "$s" "no save question after two exercises" \
    e2e_wait_for "$s" "ALI JO SHRANIM NA DISKETO?" || return
  e2e_key "$s" s
  flows_expect "$s" "the new mode is not shown" e2e_wait_row "$s" 1 "VAJA=003  N=2" || return
  flows_expect "$s" "no block saved" flows_wait_file "$a/DRUXSTA.TXT" || return
  local block
  block=$(flows_to_utf8 "$a/DRUXSTA.TXT")
  grep -qF " NAČIN DELA  (1) " <<<"$block" || e2e_fail "$s" "the block does not show mode 1"
  grep -qF "Nepravilne udarce" <<<"$block" || e2e_fail "$s" "the block lacks the caption of mode 1"
  grep -qF "OPRAVLJENIH VAJ       2" <<<"$block" || e2e_fail "$s" "the block lacks the two exercises"
  # Mode 2 judges on ENTER: a wrong character is entered, not refused.
  e2e_type "$s" "x"
  flows_expect "$s" "mode 2 does not take a wrong character" e2e_wait_row "$s" 22 "^║x " || return
  e2e_key "$s" F6
  flows_expect "$s" "F6: the totals were not cleared" e2e_wait_for "$s" "OPRAVLJENIH VAJ       0" || return
  e2e_wait_for "$s" " NAČIN DELA  (2) " || e2e_fail "$s" "F6 does not show mode 2"
  e2e_key "$s" Enter
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "F7 after two exercises: the block of mode 1 saved, mode 2 in force"
}

# Work mode 7: the header, the two lines as typed, padded to 77, and the
# summary whose last line has no line end.
check_product() {
  local s=product
  flows_start "$s" drux || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  local date
  date=$(flows_title_date "$s")
  e2e_type "$s" "Ana"
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  flows_to_mode7 "$s" 'a:\izdelek.txt' || return
  local line1="Prva vrstica: čaša, šipek in žaba." line2=" -- druga; z ločili & znaki %d"
  e2e_type "$s" "$line1"
  e2e_key "$s" Enter
  flows_expect "$s" "line 1 not shown on row 24" e2e_wait_row "$s" 24 "^ ?Prva vrstica: čaša" || return
  e2e_type "$s" "$line2"
  e2e_key "$s" Enter
  flows_expect "$s" "line 2 not shown on row 24" e2e_wait_row "$s" 24 "druga; z ločili" || return
  local file
  file=$(flows_leave_mode7 "$s" izdelek.txt) || return
  local strokes=$((${#line1} + ${#line2} + 2)) got
  got=$(flows_to_utf8 "$file")
  local header body1 body2 sum1 sum2 sum3
  {
    IFS= read -r header
    IFS= read -r body1
    IFS= read -r body2
    IFS= read -r sum1
    IFS= read -r sum2
    IFS= read -r sum3
  } <<<"$got"
  [[ $header == "*** Ana   *** DATUM $date ***"$'\r' ]] || e2e_fail "$s" "header: $header"
  local padded
  for pair in "1:$line1" "2:$line2"; do
    local n=${pair%%:*} text=${pair#*:} body
    body=$([[ $n == 1 ]] && echo "$body1" || echo "$body2")
    padded=$text$(printf '%*s' $((77 - ${#text})) '')
    [[ $body == "$padded"$'\r' ]] || e2e_fail "$s" "line $n: [$body]"
  done
  [[ $sum1 =~ ^\*\*\*\ SKUPEN\ ČAS\ =\ [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]\ {5}\*\*\*\ VSEH\ UDARCEV\ =\ $strokes$'\r'$ ]] ||
    e2e_fail "$s" "summary line 1 (strokes $strokes): $sum1"
  [[ $sum2 =~ ^\*\*\*\ Napak\ =\ _______\ \ \ Napak\ \[%\]\ =\ _______\ {5}U/min\ =\ [\ 0-9]{5}\.[0-9]$'\r'$ ]] ||
    e2e_fail "$s" "summary line 2: $sum2"
  [[ $sum3 == "*** OCENA = _______" ]] || e2e_fail "$s" "summary line 3: $sum3"
  [[ $(tail -c 19 "$file") == "*** OCENA = _______" ]] || e2e_fail "$s" "the file does not end with the OCENA line"
  [[ $(LC_ALL=C tr -cd '\n' <"$file" | wc -c) == 5 ]] || e2e_fail "$s" "not 5 line ends"
  grep -qaF "$(printf 'čaša, šipek in žaba' | iconv -f UTF-8 -t IBM852)" "$file" ||
    e2e_fail "$s" "the line is not in code page 852"
  e2e_ok "$s" "header, two lines of 77, the summary without a final line end"
}

# F12 hands the terminal to DRUX_VIEWER with a copy of the file in the
# terminal's character set as its only argument, and waits for it; the copy
# is gone afterwards, and the screen is as it was.
check_viewer() {
  local s=viewer a
  a=$(flows_a "$s")
  stats_fixture "$a/DRUXSTA.TXT"
  FLOWS_ENV="DRUX_VIEWER=$E2E_TMP/viewer\\ bin/smooth" flows_start "$s" drux
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  e2e_type "$s" "fff j"
  flows_expect "$s" "typing not shown" e2e_wait_row "$s" 22 "^║fff j " || return
  local before
  before=$(flows_snapshot "$s")
  e2e_key "$s" F12
  flows_expect "$s" "the viewer did not run" flows_wait_file "$E2E_TMP/viewer.args" || return
  flows_expect "$s" "the viewer's output is not on the screen" e2e_wait_for "$s" "Pregledovalnik:" || return
  local args
  mapfile -t args <"$E2E_TMP/viewer.args"
  [[ ${args[0]} == 1 ]] || e2e_fail "$s" "the viewer got ${args[0]} arguments: ${args[*]:1}"
  [[ ${args[1]} == /*/DRUXSTA.TXT ]] || e2e_fail "$s" "not an absolute host path: ${args[1]}"
  iconv -f IBM852 -t UTF-8 "$a/DRUXSTA.TXT" | tr -d '\r' | cmp -s "$E2E_TMP/viewer.copy" - ||
    e2e_fail "$s" "the viewer did not get the file in UTF-8"
  e2e_cooked "$(cat "$E2E_TMP/viewer.stty")" || e2e_fail "$s" "the viewer got the terminal in raw mode"
  # The program waits: the viewer holds the screen until it ends.
  sleep 0.3
  e2e_screen "$s" | grep -qF "Pregledovalnik:" || e2e_fail "$s" "the screen came back before the viewer ended"
  e2e_type "$s" "konec"
  e2e_key "$s" Enter
  flows_expect "$s" "the viewer did not get the typed line" flows_wait_file "$E2E_TMP/viewer.line" || return
  [[ $(cat "$E2E_TMP/viewer.line") == konec ]] || e2e_fail "$s" "the viewer read $(cat "$E2E_TMP/viewer.line")"
  flows_expect "$s" "the screen is not as before after the viewer" flows_wait_snapshot "$s" "$before" || return
  [[ -e ${args[1]} ]] && e2e_fail "$s" "the copy was left behind: ${args[1]}"
  e2e_type "$s" "jj"
  flows_expect "$s" "typing does not go on after the viewer" e2e_wait_row "$s" 22 "^║fff jjj " || return
  e2e_ok "$s" "the viewer got a UTF-8 copy as its only argument, removed after; screen as before"
}

# DRUX_VIEWER carries arguments as PAGER does: split into words, quotes
# kept together, no shell; the copy comes last.
check_viewer_args() {
  local s=viewer_args a
  a=$(flows_a "$s")
  stats_fixture "$a/DRUXSTA.TXT"
  FLOWS_ENV="VIEWER_OUT=$E2E_TMP/args-viewer DRUX_VIEWER=\"'$viewer' -R 'x y'\"" flows_start "$s" drux
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  e2e_key "$s" F12
  flows_expect "$s" "the viewer did not run" flows_wait_file "$E2E_TMP/args-viewer.args" || return
  local args
  mapfile -t args <"$E2E_TMP/args-viewer.args"
  [[ ${args[0]} == 3 && ${args[1]} == -R && ${args[2]} == "x y" && ${args[3]} == /*/DRUXSTA.TXT ]] ||
    e2e_fail "$s" "the viewer got ${args[*]}"
  e2e_key "$s" Enter
  flows_expect "$s" "typing does not go on after the viewer" e2e_wait_for "$s" "VAJA=001" || return
  e2e_ok "$s" "the viewer got its own arguments, then the copy"
}

# A viewer that does not exist leaves the file to the viewer of our own;
# ESC gives the screen back as it was.
check_missing_viewer() {
  local s=missing a
  a=$(flows_a "$s")
  stats_fixture "$a/DRUXSTA.TXT"
  FLOWS_ENV="DRUX_VIEWER=$E2E_TMP/no-such-viewer" flows_start "$s" drux
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  e2e_type "$s" "ff"
  flows_expect "$s" "typing not shown" e2e_wait_row "$s" 22 "^║ff " || return
  local before
  before=$(flows_snapshot "$s")
  e2e_key "$s" F12
  flows_expect "$s" "F12: the own viewer did not take over" e2e_wait_for "$s" "šola, ćevap, đak" || return
  e2e_escape "$s"
  flows_expect "$s" "the screen is not as before after a missing viewer" \
    flows_wait_snapshot "$s" "$before" || return
  e2e_type "$s" "f"
  flows_expect "$s" "typing does not go on after a missing viewer" e2e_wait_row "$s" 22 "^║fff " ||
    return
  e2e_ok "$s" "a missing viewer left the file to the own viewer, screen as before"
}

# Without DRUX_VIEWER the file is shown by the program itself, Slovene
# letters and ░ included; ESC gives the screen back. Without a file a
# message says so.
check_own_viewer() {
  local s=own a
  a=$(flows_a "$s")
  stats_fixture "$a/DRUXSTA.TXT"
  # A machine without a pager: nothing on PATH but a shell.
  mkdir -p "$E2E_TMP/only-sh"
  ln -sf "$(command -v sh)" "$E2E_TMP/only-sh/sh"
  FLOWS_ENV="PATH=$E2E_TMP/only-sh" flows_start "$s" drux
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no exercise 1" flows_wait_exercise "$s" 001 || return
  local before
  before=$(flows_snapshot "$s")
  e2e_key "$s" F12
  flows_expect "$s" "F12: the file is not shown" e2e_wait_for "$s" "STATISTIKA-UPORABNIK: Žan Čuk" || return
  e2e_wait_for "$s" "šola, ćevap, đak" || e2e_fail "$s" "F12: Slovene letters not shown"
  e2e_wait_for "$s" "$(printf '░%.0s' {1..40})" || e2e_fail "$s" "F12: the ░ line not shown"
  e2e_escape "$s"
  flows_expect "$s" "the screen is not as before after the own viewer" \
    flows_wait_snapshot "$s" "$before" || return
  rm "$a/DRUXSTA.TXT"
  e2e_key "$s" F12
  flows_expect "$s" "F12 without a file: no message" e2e_wait_for "$s" "še ne obstaja" || return
  e2e_key "$s" Enter
  flows_expect "$s" "the screen is not as before after the message" \
    flows_wait_snapshot "$s" "$before" || return
  e2e_ok "$s" "the own viewer showed the file and the missing file, screen as before"
}

run_case() { "check_$1"; }
e2e_each run_case save mode_change product viewer viewer_args missing_viewer own_viewer
e2e_finish
