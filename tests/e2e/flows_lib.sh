# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of the whole-flow tests, on top of lib.sh. Source both:
#     . "$(dirname "$0")/lib.sh" "$1"
#     . "$(dirname "$0")/flows_lib.sh"
#
# Every session gets a drive A of its own, so that nothing a learner saves
# leaks between cases or out of the test's folder.

FLOWS_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# A server of the script's own, named after it, so that a crashed run is
# easy to tell apart from a neighbour's.
E2E_SOCKET="drux-$$-$E2E_NAME"
# tmux leaves its socket behind when the server is killed.
trap 'e2e_cleanup; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"' EXIT
# Screens are compared character by character.
[[ $(locale charmap 2>/dev/null) == UTF-8 ]] || export LC_ALL=C.UTF-8
# lib.sh names a target as "-t NAME", and tmux takes a bare NAME first as
# a window name, or the prefix of one, in the current session: "-t m1"
# reaches session m13 while its window is still called "m13.run", which
# happens under load. Every target here names its session exactly.
tm() {
  local args=() a target_next=0 literal=0
  for a in "$@"; do
    if ((target_next)); then
      [[ $a == *[:%=]* ]] || a="=$a:"
      target_next=0
    elif ((!literal)) && [[ $a == -t ]]; then
      target_next=1
    elif [[ $a == -- ]]; then
      literal=1
    fi
    args+=("$a")
  done
  tmux -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "${args[@]}"
}

# The bundled drive C is found without help unless a case says otherwise.
unset DRUX_DRIVE_C

# flows_a SESSION: the host folder that stands for drive A of SESSION.
flows_a() {
  mkdir -p "$E2E_TMP/$1.A"
  echo "$E2E_TMP/$1.A"
}

# flows_start SESSION PROGRAM [ARG...]: PROGRAM is a program of the build
# folder or a path. Extra environment in FLOWS_ENV (word-split, as E2E_ENV).
flows_start() {
  local s=$1 program=$2
  shift 2
  [[ $program == */* ]] || program=$(e2e_program "$program")
  E2E_ENV="DRUX_DRIVE_A=$(flows_a "$s") ${FLOWS_ENV:-}" e2e_start "$s" "$program" "$@"
}

# flows_login SESSION PROGRAM NAME: starts PROGRAM of the build folder,
# logs in as NAME and waits for exercise 1.
flows_login() {
  local s=$1
  flows_start "$s" "$2" || { e2e_fail "$s" "tmux did not start"; return 1; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_type "$s" "$3"
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001"
}

# flows_with_misses LINE CHAR WRONG COUNT [CHAR WRONG COUNT]...: LINE with
# the key WRONG typed before each of the first COUNT times CHAR is due.
flows_with_misses() {
  local line=$1 typed="" i c k
  shift
  local -a chars=() wrongs=() left=()
  while (($# >= 3)); do
    chars+=("$1") wrongs+=("$2") left+=("$3")
    shift 3
  done
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    for k in "${!chars[@]}"; do
      if [[ $c == "${chars[k]}" ]] && ((left[k] > 0)); then
        typed+=${wrongs[k]}
        left[k]=$((left[k] - 1))
      fi
    done
    typed+=$c
  done
  printf '%s' "$typed"
}

# The terminal gets a screen's rows top to bottom, and a whole page may
# reach tmux in more than one read: a page is drawn once its lowest row is.

# flows_wait_progress SESSION: the progress page, drawn down to its prompt
# on row 25.
flows_wait_progress() {
  e2e_wait_for "$1" "NAPREDEK" &&
    e2e_wait_row "$1" 25 "PRITISNI POLJUBNO TIPKO|ENTER=vaja za šibke tipke"
}

# flows_open_progress SESSION: F11 and the progress page, drawn whole.
flows_open_progress() {
  e2e_key "$1" F11
  flows_expect "$1" "F11: no progress page" flows_wait_progress "$1"
}

# flows_wait_exercise SESSION NUMBER: exercise NUMBER in the status line and
# the editor's frame drawn down to its foot on row 23, as after a page that
# covered the whole screen.
flows_wait_exercise() {
  e2e_wait_for "$1" "VAJA=$2" && e2e_wait_row "$1" 23 "(Vrivanje|Prekrivanje)╝$"
}

# flows_expect SESSION WHAT COMMAND...: runs a check and records a failure
# saying WHAT when it does not hold.
flows_expect() {
  local s=$1 what=$2
  shift 2
  "$@" && return 0
  e2e_fail "$s" "$what"
  return 1
}

# flows_exercise FILE N: the three lines of block "[N]" of a course file.
flows_exercise() {
  awk -v want="[$2]" '
    $0 == want { on = 1; n = 0; next }
    on && n < 3 { print; n++; if (n == 3) exit }' "$1"
}

# flows_exercise_file FILE [N]: the three text lines of exercise N (default 1)
# of an exercise file in code page 852, as the reader takes them: blank lines
# skipped, leading blanks dropped. Files whose headers end at their number
# are not handled.
flows_exercise_file() {
  iconv -f IBM852 -t UTF-8 "$1" | tr -d '\r\032' | awk -v want="${2:-1}" '
    /^[ \t]*$/ { next }
    { sub(/^[ \t]+/, "") }
    ++k == 1 { next }                       # file header
    { i = int((k - 2) / 4) + 1; j = (k - 2) % 4 }
    i == want && j > 0 { print }
    i > want { exit }'
}

# flows_rows SESSION FIRST LAST: rows FIRST to LAST of the screen.
flows_rows() { e2e_screen "$1" | sed -n "$2,$3p"; }

flows_wait_gone() {
  local s=$1 text=$2 seconds=${3:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen "$s" | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  return 1
}

# flows_snapshot SESSION: everything e2e_snapshot holds, and the screen as
# capture-pane -e gives it, escape sequences and all.
flows_snapshot() {
  e2e_snapshot "$1"
  echo "---- as captured ----"
  e2e_screen "$1" -e
}

# flows_wait_snapshot SESSION SNAPSHOT [SECONDS]: waits until the screen is
# SNAPSHOT (of flows_snapshot) again; on a timeout the difference goes to
# stderr.
flows_wait_snapshot() {
  local s=$1 expected=$2 seconds=${3:-5} now
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    now=$(flows_snapshot "$s")
    [[ $now == "$expected" ]] && return 0
    sleep 0.05
  done
  echo "---- snapshot before / now of $s ----" >&2
  diff <(echo "$expected") <(echo "$now") | cat -v | head -20 >&2
  return 1
}

# flows_wait_file FILE [SECONDS]: waits until FILE exists and is not empty.
flows_wait_file() {
  local file=$1 deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    [[ -s $file ]] && return 0
    sleep 0.05
  done
  return 1
}

# flows_to_mode7 SESSION FILE: from an exercise, F7 into work mode 7 with
# FILE (a DOS name) as the product file.
flows_to_mode7() {
  local s=$1
  e2e_key "$s" F7
  flows_expect "$s" "F7: no work-mode dialog" e2e_wait_for "$s" "NOV NAČIN=" || return
  e2e_type "$s" "7"
  e2e_key "$s" Enter
  flows_expect "$s" "no product file prompt" e2e_wait_for "$s" "DATOTEKA:" || return
  e2e_type "$s" "$2"
  e2e_key "$s" Enter
  flows_expect "$s" "work mode 7 not shown" e2e_wait_row "$s" 1 "N=7"
}

# flows_leave_mode7 SESSION NAME: ESC and D end the program; prints the
# path of the product file NAME (a file name of drive A, in either case).
flows_leave_mode7() {
  local s=$1 a
  e2e_escape "$s"
  flows_expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  e2e_key "$s" d
  flows_expect "$s" "the program did not end" e2e_wait_end "$s" || return
  a=$(flows_a "$s")
  local file=$a/$2
  [[ -f $file ]] || file=$a/${2^^}
  [[ -f $file ]] || { e2e_fail "$s" "no product file on drive A: $(ls "$a")"; return 1; }
  echo "$file"
}

# flows_type_lines SESSION LINE...: each line typed and ended with ENTER.
flows_type_lines() {
  local s=$1 line
  shift
  for line in "$@"; do
    e2e_type "$s" "$line"
    e2e_key "$s" Enter
  done
}

# flows_cursor SESSION: "column,row shown" of the hardware cursor, 1-based.
flows_cursor() {
  tm display-message -p -t "$1" '#{cursor_x} #{cursor_y} #{cursor_flag}' |
    awk '{ print $1 + 1 "," $2 + 1 " " $3 }'
}

flows_wait_cursor() {
  local s=$1 expected=$2 deadline=$((SECONDS + ${3:-5}))
  while ((SECONDS <= deadline)); do
    [[ $(flows_cursor "$s") == "$expected" ]] && return 0
    sleep 0.02
  done
  return 1
}

# flows_pids_in_pane SESSION NAME: the processes called NAME anywhere below
# the pane's shell.
flows_pids_in_pane() {
  local todo found=() pid child
  todo=("$(e2e_pane_flag "$1" pane_pid)")
  while ((${#todo[@]})); do
    pid=${todo[0]}
    todo=("${todo[@]:1}")
    for child in $(pgrep -P "$pid"); do
      todo+=("$child")
      [[ $(cat "/proc/$child/comm" 2>/dev/null) == "$2" ]] && found+=("$child")
    done
  done
  echo "${found[@]}"
}

# flows_to_utf8 FILE: a file in code page 852 as UTF-8, line ends kept.
flows_to_utf8() { iconv -f IBM852 -t UTF-8 "$1"; }

# flows_title_date SESSION: the date the title screen shows on row 1.
flows_title_date() { e2e_row "$1" 1 | grep -oE '[0-9]{2}\.[0-9]{2}\.[0-9]{4}'; }

# flows_template SESSION: the three lines of the template window, without
# its frame, the line mark and the blanks after them.
flows_template() {
  local row
  while IFS= read -r row; do
    row=${row#»}
    row=${row#│}
    row=${row%│}
    printf '%s\n' "${row%"${row##*[! ]}"}"
  done < <(flows_rows "$1" 16 18)
}

# flows_wait_template SESSION LINE1 LINE2 LINE3 [SECONDS]: blanks at the
# ends of the lines do not count.
flows_wait_template() {
  local s=$1 want="" line deadline=$((SECONDS + ${5:-5}))
  for line in "$2" "$3" "$4"; do want+="${line%"${line##*[! ]}"}"$'\n'; done
  want=${want%$'\n'}
  while ((SECONDS <= deadline)); do
    [[ $(flows_template "$s") == "$want" ]] && return 0
    sleep 0.05
  done
  return 1
}

# flows_send SESSION BYTES: BYTES reach the program as they are, in one
# go, the way a terminal sends a key's sequence.
flows_send() {
  local hex
  hex=$(printf '%s' "$2" | od -An -v -tx1)
  # shellcheck disable=SC2086
  tm send-keys -t "$1" -H $hex
}

# flows_attr SESSION ROW COLUMN: the attributes of one cell as e2e_attributes
# writes them (fg/bg/flags). Its awk may count bytes, not characters, so the
# column is turned into the token of the character's first byte.
flows_attr() {
  local s=$1 row=$2 col=$3 text prefix bytes
  text=$(e2e_row "$s" "$row")
  prefix=${text:0:col-1}
  if [[ $(awk 'BEGIN { print length("č") }') == 1 ]]; then
    bytes=${#prefix}
  else
    bytes=$(LC_ALL=C; echo "${#prefix}")
  fi
  e2e_attributes "$s" | sed -n "${row}p" | awk -v n=$((bytes + 1)) '{ print $n }'
}

# flows_middle_bg SESSION ROW TEXT: the background colour of the middle
# cell of TEXT (three cells) on ROW, or "none" when ROW lacks TEXT.
flows_middle_bg() {
  local row prefix
  row=$(e2e_row "$1" "$2")
  [[ $row == *"$3"* ]] || { echo "none"; return; }
  prefix=${row%%"$3"*}
  flows_attr "$1" "$2" $((${#prefix} + 2)) | cut -d/ -f2
}
