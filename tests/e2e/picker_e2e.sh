#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The exercise-file picker of MOLVKOR and MOLVA on a drive C of the test's
# own: three files listed in order, Down and ENTER take the second, whose
# first exercise comes with the keyboard stage the file gives; ESC runs on
# the placeholders; an empty folder says so and runs on them too; names no
# DOS folder could hold open the files they stand for.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux
if ! iconv -f UTF-8 -t IBM852 </dev/null >/dev/null 2>&1; then
  echo "$E2E_NAME: SKIPPED: iconv cannot convert to code page 852"
  exit 0
fi

# Exercise files as a teacher writes them: code page 852, CR LF. They are
# created out of name order, so that the list shows the sorting.
drive_c=$E2E_TMP/c
mkdir -p "$drive_c/ZVK/VAJE" "$E2E_TMP/empty-c"
exercise_file() {
  sed 's/$/\r/' | iconv -f UTF-8 -t IBM852 >"${2:-$drive_c/ZVK/VAJE}/$1"
}
exercise_file ZADNJA.TXT <<'EOF'
3 = 1 Zadnja
Vaja 1
ddd kkk
kkk ddd
dkd kdk
EOF
exercise_file PRVA.TXT <<'EOF'
5 = 1 Prva
Vaja 1
ggg hhh
hhh ggg
ghg hgh
EOF
exercise_file SREDNJA.TXT <<'EOF'
12 = 2 Poskus
Vaja 1: t in z
tzt ztz tzt
   žito zato
zit tiz zit

Vaja 2
tat zaz
zet tez
taz zat
EOF

# Host names that code page 852 cannot spell back: UTF-8 with letters it
# lacks, and Latin-1.
odd_vaje=$E2E_TMP/odd-c/ZVK/VAJE
mkdir -p "$odd_vaje"
exercise_file '日本.TXT' "$odd_vaje" <<'EOF'
3 = 1 Japonsko
Vaja 1
fff jjj
jjj fff
fjf jfj
EOF
exercise_file $'L\xe8.TXT' "$odd_vaje" <<'EOF'
4 = 1 Latin-1
Vaja 1
aaa sss
sss aaa
asa sas
EOF

# A name longer than any DOS path, for a file that is gone by the time it
# is chosen.
long_vaje=$E2E_TMP/long-c/ZVK/VAJE
long_name=日$(printf 'x%.0s' {1..120}).TXT
mkdir -p "$long_vaje"
exercise_file "$long_name" "$long_vaje" <<'EOF'
1 = 1 Izgubljena
Vaja 1
fff
jjj
fjf
EOF

# The caps of the upper row with their attributes, as "char=attributes".
# e2e_attributes gives a token per byte where awk counts bytes, so the
# text is split into bytes too.
upper_row_caps() {
  local text attrs
  text=$(e2e_row "$1" 4)
  attrs=$(e2e_attributes "$1" | sed -n 4p)
  paste <(LC_ALL=C grep -o . <<<"$text") <(tr ' ' '\n' <<<"${attrs# }") |
    awk -F '\t' '$1 ~ /^[A-Z]$/ { printf "%s=%s ", $1, $2 }'
}

check_molvkor() {
  local s=molvkor
  FLOWS_ENV="DRUX_DRIVE_C=$drive_c" flows_start "$s" molvkor ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "ZADNJA.TXT" || return
  local list
  list=$(flows_rows "$s" 4 6)
  [[ $list == "$(printf '%33s│ %-13s│\n' "" PRVA.TXT "" SREDNJA.TXT "" ZADNJA.TXT)" ]] ||
    e2e_fail "$s" "the list is not the three names in order at column 35:"$'\n'"$list"
  e2e_key "$s" Down
  sleep 0.2
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER did not start the chosen file" e2e_wait_for "$s" "VAJA=001" || return
  flows_expect "$s" "not the first exercise of the second file" \
    flows_wait_template "$s" "tzt ztz tzt" "žito zato" "zit tiz zit" || return
  [[ $(e2e_row "$s" 20) == " tzt ztz tzt" ]] || e2e_fail "$s" "auxiliary line: $(e2e_row "$s" 20)"

  # Stage 12 adds T and Z: the upper row up to the stage, T and Z as new
  # keys in their own colour, and the reach arrows to them.
  local caps
  caps=$(upper_row_caps "$s")
  [[ $(grep -o '[A-Z]=' <<<"$caps" | tr -d '=\n') == ERTZUIOP ]] ||
    e2e_fail "$s" "upper row of stage 12: $caps"
  local new=${caps#*T=} old=${caps#*E=}
  new=${new%% *} old=${old%% *}
  [[ $caps == *"Z=$new "* && $new != "$old" ]] ||
    e2e_fail "$s" "T and Z are not shown as the new keys: $caps"
  [[ $(e2e_row "$s" 6) == *"┌→→→┘     └←←←←←←←┐"* ]] || e2e_fail "$s" "no reach arrows to T and Z: $(e2e_row "$s" 6)"
  e2e_ok "$s" "the second file, exercise 1, stage 12 with T and Z"

  # Exercise 2 of the file, then exercise 3, which the file does not have.
  e2e_key "$s" F10
  flows_expect "$s" "F10: not exercise 2" flows_wait_template "$s" "tat zaz" "zet tez" "taz zat" || return
  [[ $(upper_row_caps "$s") == "$caps" ]] || e2e_fail "$s" "exercise 2 lost the stage of the file"
  e2e_key "$s" F10
  flows_expect "$s" "F10: exercise 3 is not a placeholder" e2e_wait_row "$s" 18 "03\* │$" || return
  e2e_key "$s" F6
  flows_expect "$s" "F6: the file is not named" e2e_wait_for "$s" "Vaje:  SREDNJA.TXT" || return
  e2e_key "$s" Enter
  flows_wait_gone "$s" "STATISTIKA-UPORABNIK" || e2e_fail "$s" "F6 page stayed"
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "exercise 2 from the file, exercise 3 a placeholder, the file on the statistics page"
}

# The placeholder exercises: frame lines of asterisks around the notice,
# the number at the end of the third line, no key group.
placeholders_shown() {
  local s=$1 n=$2
  local want
  want=$(
    printf ' *%74s*\n' ""
    printf ' *                      NEDEFINIRANO     BESEDILO                           *\n'
    printf ' *%72s%s*\n' "" "$n"
  )
  flows_wait_template "$s" "${want%%$'\n'*}" "$(sed -n 2p <<<"$want")" "$(sed -n 3p <<<"$want")"
}

check_molva() {
  local s=molva
  FLOWS_ENV="DRUX_DRIVE_C=$drive_c" flows_start "$s" molva ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "SREDNJA.TXT" || return
  e2e_escape "$s"
  flows_expect "$s" "ESC in the picker did not start the session" e2e_wait_for "$s" "VAJA=001" || return
  flows_expect "$s" "exercise 1 is not the placeholder" placeholders_shown "$s" 01 || return
  grep -qE '[A-Z] │' <<<"$(flows_rows "$s" 3 13)" && e2e_fail "$s" "key caps shown for stage 0"
  e2e_key "$s" F10
  flows_expect "$s" "exercise 2 is not the placeholder" placeholders_shown "$s" 02 || return
  e2e_key "$s" F6
  flows_expect "$s" "F6: the missing file is not shown as such" e2e_wait_for "$s" "Vaje:  ****????****" ||
    return
  e2e_key "$s" Enter
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "ESC in the picker: the placeholder exercises"
}

check_empty() {
  local s=empty
  FLOWS_ENV="DRUX_DRIVE_C=$E2E_TMP/empty-c" flows_start "$s" molvkor ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no notice for the missing folder" e2e_wait_row "$s" 4 "│NE NAJDEM  \*\.\* *│" ||
    return
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER did not start the session" e2e_wait_for "$s" "VAJA=001" || return
  flows_expect "$s" "exercise 1 is not the placeholder" placeholders_shown "$s" 01 || return
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "a missing folder: the notice, then the placeholders"
}

check_host_names() {
  local s=host_names
  FLOWS_ENV="DRUX_DRIVE_C=$E2E_TMP/odd-c" flows_start "$s" molvkor ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "LŔ.TXT" || return
  local list
  list=$(flows_rows "$s" 4 5)
  # printf pads bytes, not characters: the rows are spelt out.
  [[ $list == "$(printf '%33s│ %s│\n' "" '??.TXT       ' "" 'LŔ.TXT       ')" ]] ||
    e2e_fail "$s" "the list is not the two names in code page 852:"$'\n'"$list"
  e2e_key "$s" Down
  sleep 0.2
  e2e_key "$s" Enter
  flows_expect "$s" "ENTER did not start the chosen file" e2e_wait_for "$s" "VAJA=001" || return
  flows_expect "$s" "the Latin-1 file did not open" \
    flows_wait_template "$s" "aaa sss" "sss aaa" "asa sas" || return
  e2e_key "$s" F6
  flows_expect "$s" "F6: the file is not named as listed" e2e_wait_for "$s" "Vaje:  LŔ.TXT" || return
  e2e_key "$s" Enter
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "a Latin-1 host name opens its file and is shown as listed"
}

# The file cannot be opened: its message stays until a key, and must not
# scroll the screen, or the status line on row 1 is lost for the whole
# session.
check_long_name() {
  local s=long_name
  FLOWS_ENV="DRUX_DRIVE_C=$E2E_TMP/long-c" flows_start "$s" molvkor ||
    { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "?xxxxxxxxxxxx" || return
  rm -f "$long_vaje/$long_name"
  e2e_key "$s" Enter
  # The message stays until a key, and that key is the message's.
  flows_expect "$s" "no message" e2e_wait_row "$s" 24 "^ NE MOREM ODPRETI DATOTEKE" || return
  sleep 0.5
  e2e_row "$s" 24 | grep -q "^ NE MOREM ODPRETI DATOTEKE" ||
    e2e_fail "$s" "the message did not stay: $(e2e_row "$s" 24)"
  e2e_key "$s" Space
  flows_expect "$s" "a key did not start the session" e2e_wait_for "$s" "VAJA=001" || return
  flows_expect "$s" "exercise 1 is not the placeholder" placeholders_shown "$s" 01 || return
  [[ $(e2e_row "$s" 1) == " ESC=izhod  F1=pomoč  F6=statistika  "*"  VAJA=001  N=1" ]] ||
    e2e_fail "$s" "row 1 is not the status line: $(e2e_row "$s" 1)"
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "a long name that cannot be opened leaves the status line in place"
}

run_case() { "check_$1"; }
e2e_each run_case molvkor molva empty host_names long_name
e2e_finish
