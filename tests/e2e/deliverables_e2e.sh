#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The four programs side by side: each title screen with its own logo and
# version line, and the first exercise each shows, from its course or from
# the bundled exercise files; exercise numbers from the command line. Then
# an installed copy in a temporary prefix, started from elsewhere without
# DRUX_DRIVE_C, finds the exercise files installed with it, and the manual
# pages are where man looks.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

course1=$FLOWS_SOURCE/content/course1.txt
course2=$FLOWS_SOURCE/content/course2.txt
bundled=$FLOWS_SOURCE/data/ZVK/VAJE

declare -A version=(
  [drux]="Program DRUX 1.del,V3.6"
  [drux2]="Progr. DRUX2 2.del,V3.6"
  [molvkor]="Program MOLVKOR (V.3,6)"
  [molva]="Program MOLVA (ver 3,6)"
)

# The first exercise of a file-driven program: Down pressed DOWNS times in
# the picker, then ENTER.
pick_file() {
  local s=$1 downs=$2 name=$3
  flows_expect "$s" "no file picker" e2e_wait_for "$s" "│ $name" || return 1
  local i
  for ((i = 0; i < downs; i++)); do e2e_key "$s" Down; done
  e2e_key "$s" Enter
}

# One case is PROGRAM[:NUMBER]: the title screen, then the exercise shown
# first, whose lines come from the course or the exercise file.
check_program() {
  local program=${1%%:*} number=
  [[ $1 == *:* ]] && number=${1#*:}
  local s=${1/:/-}
  flows_start "$s" "$program" $number || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  [[ $(e2e_row "$s" 4) == *"│${version[$program]}│"* ]] ||
    e2e_fail "$s" "the title box does not read ${version[$program]}: $(e2e_row "$s" 4)"
  flows_rows "$s" 3 11 | sed 's/┌.*//' >"$E2E_TMP/logo.$s"

  e2e_escape "$s"
  local vaja lines=()
  case $program:$number in
    drux:)
      vaja=001
      mapfile -t lines < <(flows_exercise "$course1" 1)
      ;;
    drux:*)
      vaja=$(printf '%03d' "$number")
      mapfile -t lines < <(flows_exercise "$course1" "$number")
      ;;
    drux2:)
      vaja=201
      mapfile -t lines < <(flows_exercise "$course2" 1)
      ;;
    drux2:*)
      # DRUX2 takes and shows 201 to 336 for its exercises 1 to 136.
      vaja=$number
      mapfile -t lines < <(flows_exercise "$course2" $((number - 200)))
      ;;
    molvkor:*)
      vaja=$(printf '%03d' "${number:-1}")
      pick_file "$s" 0 BERILO.TXT || return
      mapfile -t lines < <(flows_exercise_file "$bundled/BERILO.TXT" "${number:-1}")
      ;;
    molva:*)
      vaja=$(printf '%03d' "${number:-1}")
      pick_file "$s" 2 DOMACA.TXT || return
      mapfile -t lines < <(flows_exercise_file "$bundled/DOMACA.TXT" "${number:-1}")
      ;;
  esac
  flows_expect "$s" "not at VAJA=$vaja" e2e_wait_row "$s" 1 "VAJA=$vaja  N=1" || return
  flows_expect "$s" "exercise $vaja is not in the template window" \
    flows_wait_template "$s" "${lines[@]}" || return
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "title ${version[$program]}, first exercise VAJA=$vaja"
}

check_install() {
  local s=install prefix=$E2E_TMP/prefix
  if ! "${CMAKE_COMMAND:-cmake}" --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1; then
    e2e_fail "$s" "cmake --install failed: $(tail -5 "$E2E_TMP/install.log")"
    return
  fi
  local program name
  for program in drux drux2 molvkor molva drux-razred; do
    [[ -x $prefix/bin/$program ]] || e2e_fail "$s" "bin/$program not installed"
    [[ -s $prefix/share/man/man1/$program.1 ]] || e2e_fail "$s" "share/man/man1/$program.1 not installed"
    if command -v man >/dev/null 2>&1 && man -M "$prefix/share/man" -w 1 "$program" >/dev/null 2>&1; then
      MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" 1 "$program" 2>/dev/null |
        grep -qiE "^ *$program +-" || e2e_fail "$s" "man 1 $program has no NAME line"
    fi
  done
  for name in "$bundled"/*.TXT; do
    cmp -s "$name" "$prefix/share/drux/ZVK/VAJE/${name##*/}" ||
      e2e_fail "$s" "${name##*/} not installed byte for byte"
  done
  # Started from the test's folder (see e2e_start), away from the source
  # tree. A file only the installed drive holds: seen in the picker, the program
  # reads the installed copy and not the source tree.
  printf '5 = 1 Namestitev\r\nVaja 1\r\nggg hhh\r\nhhh ggg\r\nghg hgh\r\n' \
    >"$prefix/share/drux/ZVK/VAJE/ZNAMKA.TXT"

  flows_start "$s" "$prefix/bin/molva" || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "the installed drive's own file is not listed" e2e_wait_for "$s" "│ ZNAMKA.TXT" ||
    return
  e2e_wait_for "$s" "│ DOMACA.TXT" || e2e_fail "$s" "DOMACA.TXT not listed"
  e2e_key "$s" Down
  e2e_key "$s" Down
  e2e_key "$s" Enter
  local lines
  mapfile -t lines < <(flows_exercise_file "$prefix/share/drux/ZVK/VAJE/DOMACA.TXT" 1)
  flows_expect "$s" "the installed DOMACA.TXT is not shown" flows_wait_template "$s" "${lines[@]}" ||
    return
  e2e_key "$s" F6
  e2e_wait_for "$s" "Vaje:  DOMACA.TXT" || e2e_fail "$s" "F6: DOMACA.TXT not named"
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "installed molva lists its own drive and shows DOMACA.TXT"

  # The built-in course needs no files at all.
  local d=install-drux
  flows_start "$d" "$prefix/bin/drux" || { e2e_fail "$d" "tmux did not start"; return; }
  flows_expect "$d" "no login" e2e_wait_row "$d" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$d"
  flows_expect "$d" "installed drux: no exercise 1" e2e_wait_row "$d" 1 "VAJA=001" || return
  kill -TERM "$(e2e_pid "$d")"
  e2e_ok "$d" "installed drux runs its course"
}

run_case() {
  case $1 in
    install) check_install ;;
    *) check_program "$1" ;;
  esac
}

e2e_each run_case drux drux2 molvkor molva drux:7 drux2:250 molva:3 install

# Four programs, four logos.
distinct=$(for p in drux drux2 molvkor molva; do md5sum <"$E2E_TMP/logo.$p" 2>/dev/null; done | sort -u | wc -l)
[[ $distinct == 4 ]] || e2e_fail logos "the four title screens share a logo ($distinct distinct)"
e2e_finish
