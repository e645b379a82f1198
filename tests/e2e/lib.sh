# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the end-to-end tests: the real programs run in a private
# tmux server at exactly 80 × 25, keys go in with send-keys, the screen comes
# back with capture-pane. Source it as
#     . "$(dirname "$0")/lib.sh" "$1"
# with the build folder as the argument.
#
# Every program runs inside a small wrapper that records its pid, its exit
# status, its stderr and, once it has ended, the terminal mode as `stty -a`
# sees it; the pane then stays open so that the screen left behind can be
# checked too.

E2E_BUILD=$(cd "${1:?usage: $0 BUILD-FOLDER}" && pwd)
E2E_NAME=$(basename "$0" .sh)
E2E_SOCKET="drux-$$"
E2E_TERM=${E2E_TERM:-xterm-256color}
E2E_FAILED=0

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/drux-e2e.XXXXXX")

tm() { tmux -L "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

# Scripts that need tmux call this first; without tmux they pass, saying so.
e2e_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "$E2E_NAME: SKIPPED: tmux is not installed"
    exit 0
  fi
}

e2e_cleanup() {
  local socket
  socket=$(tm display-message -p '#{socket_path}' 2>/dev/null)
  tm kill-server >/dev/null 2>&1
  [[ -n $socket ]] && rm -f "$socket"
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP

# No status line, so the pane has all 25 rows; the terminal type the
# programs see. window-size is set per window (a global one can crash
# tmux 3.3a).
cat >"$E2E_TMP/tmux.conf" <<EOF
set -g status off
set -g default-terminal "$E2E_TERM"
set -g history-limit 0
EOF

# Data of the programs stay inside the test's own folder.
export XDG_DATA_HOME="$E2E_TMP/xdg"
unset DRUX_DRIVE_A DRUX_VIEWER
export DRUX_SCHOOL_EXERCISES="$E2E_TMP/school"

e2e_program() { echo "$E2E_BUILD/$1"; }

# e2e_start SESSION COMMAND [ARG...]: starts COMMAND in a new detached
# session. Extra environment: E2E_ENV="NAME=value ..." (word-split).
e2e_start() {
  local session=$1
  shift
  local wrapper="$E2E_TMP/$session.run"
  {
    echo '#!/bin/sh'
    echo 'ulimit -c 0'
    printf 'cd %q\n' "$E2E_TMP"
    # The inner shell records its pid and becomes the program.
    printf "env %s sh -c 'echo \$\$ > \"\$0\"; exec \"\$@\"' %q" "${E2E_ENV:-}" "$E2E_TMP/$session.pid"
    printf ' %q' "$@"
    printf ' 2>%q\n' "$E2E_TMP/$session.err"
    printf 'echo $? > %q.tmp; mv %q.tmp %q\n' "$E2E_TMP/$session.status" "$E2E_TMP/$session.status" \
      "$E2E_TMP/$session.status"
    printf 'stty -a > %q 2>&1\n' "$E2E_TMP/$session.stty"
    echo 'exec sleep 600'
  } >"$wrapper"
  chmod +x "$wrapper"
  rm -f "$E2E_TMP/$session".{pid,status,stty,err}
  # E2E_SIZE="WIDTH HEIGHT" starts in another size than 80 × 25.
  local size=(${E2E_SIZE:-80 25})
  tm new-session -d -s "$session" -x "${size[0]}" -y "${size[1]}" "$wrapper" || return 1
  tm set-option -w -t "=$session:" window-size manual
  tm resize-window -t "=$session:" -x "${size[0]}" -y "${size[1]}"
}

e2e_pid() { cat "$E2E_TMP/$1.pid" 2>/dev/null; }

# The screen as text (e2e_screen SESSION) or with attributes (… -e).
e2e_screen() { tm capture-pane -p -t "=$1:" ${2:+"$2"}; }

# The attributes of every cell, one line per row, one token per character
# (fg/bg/flags, with b bold, r reverse, k blink), from capture-pane -e.
# The foreground of a blank is left out unless it is in reverse video: it
# cannot be seen, and tmux reports it differently for erased and written
# blanks.
e2e_attributes() {
  e2e_screen "$1" -e | awk '
    function apply(p,   a, m, k, v) {
      if (p == "") p = "0"
      m = split(p, a, ";")
      for (k = 1; k <= m; k++) {
        v = a[k] + 0
        if (v == 0) { fg = "d"; bg = "d"; b = 0; bl = 0; rv = 0 }
        else if (v == 1) b = 1
        else if (v == 22) b = 0
        else if (v == 5) bl = 1
        else if (v == 25) bl = 0
        else if (v == 7) rv = 1
        else if (v == 27) rv = 0
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
        else if (v == 39) fg = "d"
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
        else if (v == 49) bg = "d"
        else if ((v == 38 || v == 48) && a[k + 1] == 5) {
          if (v == 38) fg = "c" a[k + 2]; else bg = "c" a[k + 2]
          k += 2
        }
      }
    }
    BEGIN { fg = "d"; bg = "d"; b = 0; bl = 0; rv = 0 }
    {
      line = $0; out = ""; n = length(line); i = 1
      while (i <= n) {
        c = substr(line, i, 1)
        if (c == "\033" && substr(line, i + 1, 1) == "[") {
          j = i + 2; params = ""
          while (j <= n && substr(line, j, 1) !~ /[A-Za-z]/) { params = params substr(line, j, 1); j++ }
          if (substr(line, j, 1) == "m") apply(params)
          i = j + 1
          continue
        }
        flags = (rv ? "r" : "") (bl ? "k" : "")
        if (c == " " && !rv) out = out " _/" bg "/" flags
        else out = out " " fg "/" bg "/" (b ? "b" : "") flags
        i++
      }
      print out
    }'
}

# Everything a learner sees: the text, the attributes, and where the cursor
# is if it shows.
e2e_snapshot() {
  e2e_screen "$1"
  e2e_attributes "$1"
  e2e_cursor "$1"
}

e2e_cursor() { tm display-message -p -t "=$1:" 'cursor #{?cursor_flag,at #{cursor_x}.#{cursor_y},hidden}'; }

# Row N (1-based) of the screen.
e2e_row() { e2e_screen "$1" | sed -n "${2}p"; }

# e2e_wait_for SESSION TEXT [SECONDS]: waits until TEXT is on the screen.
e2e_wait_for() {
  local session=$1 text=$2 seconds=${3:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_screen "$session" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  return 1
}

# e2e_wait_row SESSION N REGEX [SECONDS]: waits until row N matches.
e2e_wait_row() {
  local session=$1 row=$2 regex=$3 seconds=${4:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    e2e_row "$session" "$row" | grep -qE -- "$regex" && return 0
    sleep 0.02
  done
  return 1
}

# e2e_wait_end SESSION [SECONDS]: waits until the program has ended.
e2e_wait_end() {
  local session=$1 seconds=${2:-5}
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    [[ -s "$E2E_TMP/$session.stty" ]] && return 0
    sleep 0.05
  done
  return 1
}

e2e_status() { cat "$E2E_TMP/$1.status" 2>/dev/null; }
e2e_stty() { cat "$E2E_TMP/$1.stty" 2>/dev/null; }
e2e_stderr() { cat "$E2E_TMP/$1.err" 2>/dev/null; }

# Text goes in literally; a leading '-' or a trailing ';' survives.
e2e_type() { tm send-keys -t "=$1:" -l -- "$2"; }

# e2e_key SESSION NAME...: tmux key names (Enter, F1, Home, C-y, BSpace …).
e2e_key() {
  local session=$1
  shift
  tm send-keys -t "=$session:" "$@"
}

# ESC and then a pause, so the next key is not read as Alt with it.
e2e_escape() {
  tm send-keys -t "=$1:" Escape
  sleep 0.2
}

# e2e_pane_flag SESSION FORMAT: a tmux format of the pane, such as
# cursor_flag or alternate_on.
e2e_pane_flag() { tm display-message -p -t "=$1:" "#{$2}"; }

# Records a failure with the screen of SESSION and goes on.
e2e_fail() {
  local session=$1
  shift
  echo "FAIL [$session]: $*" >&2
  if tm has-session -t "=$session" 2>/dev/null; then
    echo "---- screen of $session ----" >&2
    e2e_screen "$session" >&2
    echo "----" >&2
  fi
  [[ -s "$E2E_TMP/$session.err" ]] && { echo "stderr:" >&2; cat "$E2E_TMP/$session.err" >&2; }
  E2E_FAILED=1
  : >"$E2E_TMP/failed"  # seen by e2e_finish from a parallel check too
}

# e2e_each FUNCTION ARG...: runs "FUNCTION ARG" for every ARG at the same
# time, each in its own tmux session, and waits for all of them.
e2e_each() {
  local fn=$1 arg
  shift
  local pids=()
  for arg in "$@"; do
    "$fn" "$arg" &
    pids+=($!)
  done
  wait "${pids[@]}"
}

e2e_ok() { echo "ok [$1]: ${*:2}"; }

# Ends the script with the verdict.
e2e_finish() {
  if ((E2E_FAILED)) || [[ -e "$E2E_TMP/failed" ]]; then
    echo "$E2E_NAME: FAILED"
    exit 1
  fi
  echo "$E2E_NAME: passed"
  exit 0
}

# --- Steps every program shares ------------------------------------------

# The first exercise number each program shows in the status line.
e2e_first_exercise() {
  case $1 in
    drux2) echo 201 ;;
    *) echo 001 ;;
  esac
}

# e2e_to_session SESSION PROGRAM: from the login to the first exercise;
# MOLVKOR and MOLVA may show the exercise-file picker first, which ESC
# leaves.
e2e_to_session() {
  local session=$1 program=$2
  local vaja
  vaja="VAJA=$(e2e_first_exercise "$program")"
  e2e_wait_for "$session" "Uporabnik prijavi se!" || return 1
  e2e_escape "$session"
  e2e_wait_for "$session" "N=1" || return 1
  case $program in
    molvkor | molva)
      e2e_wait_for "$session" "$vaja" 1 && return 0
      e2e_escape "$session"
      ;;
  esac
  e2e_wait_for "$session" "$vaja"
}

# Whether a `stty -a` listing shows cooked mode with echo.
e2e_cooked() {
  grep -qE '(^| )icanon( |$)' <<<"$1" && grep -qE '(^| )echo( |$)' <<<"$1"
}
