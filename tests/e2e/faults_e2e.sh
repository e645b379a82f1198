#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a clumsy user or a hostile machine does to the programs, and what
# must hold: F12 on a folder, a FIFO or a file of a gigabyte; every signal
# that ends the program; a disk that takes no more; product-file names that
# would empty the statistics or an exercise file; descriptors handed to
# the viewer; keys typed while the window is too small.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/flows_lib.sh"
e2e_require_tmux

# The shipped exercises as a copy: a product file must never reach them,
# but a broken program should not empty the source tree's either.
mkdir -p "$E2E_TMP/c"
cp -r "$FLOWS_SOURCE/data/ZVK" "$E2E_TMP/c/"
export DRUX_DRIVE_C="$E2E_TMP/c"
flows_clock_text() { e2e_row "$1" 1 | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }

# to_exercise SESSION: past the login to the first exercise.
to_exercise() {
  flows_expect "$1" "no login" e2e_wait_row "$1" 24 "Uporabnik prijavi se!" || return 1
  e2e_escape "$1"
  flows_expect "$1" "no exercise 1" e2e_wait_for "$1" "VAJA=001"
}

# to_product_dialog SESSION: F7, work mode 7, the product file's name asked.
to_product_dialog() {
  to_exercise "$1" || return 1
  e2e_key "$1" F7
  flows_expect "$1" "F7: no work-mode dialog" e2e_wait_for "$1" "NOV NAČIN=" || return 1
  e2e_type "$1" "7"
  e2e_key "$1" Enter
  flows_expect "$1" "no product file prompt" e2e_wait_for "$1" "DATOTEKA:"
}

# still_running SESSION: typing still reaches the exercise.
still_running() {
  e2e_type "$1" "ff"
  flows_expect "$1" "the session did not go on" e2e_wait_row "$1" 22 "^║ff " || return 1
  [[ -s $E2E_TMP/$1.stty ]] && { e2e_fail "$1" "the program ended"; return 1; }
  return 0
}

# 1 and 3: F12 on what cannot be read says so, and the session goes on.
check_f12() {
  local kind=$1 s="f12_$1" a
  a=$(flows_a "$s")
  case $kind in
    folder) mkdir -p "$a/DRUXSTA.TXT" ;;
    fifo) mkfifo "$a/DRUXSTA.TXT" ;;
  esac
  flows_start "$s" drux
  to_exercise "$s" || return
  e2e_key "$s" F12
  flows_expect "$s" "F12: no message" e2e_wait_for "$s" "ni mogoče prebrati" || return
  e2e_key "$s" Enter
  still_running "$s" || return
  e2e_ok "$s" "F12 on a $kind: the viewer says so, the session goes on"
}

# 4: a statistics file of a gigabyte (one line) is paged in little memory.
check_f12_huge() {
  local s=f12_huge a
  a=$(flows_a "$s")
  truncate -s 1G "$a/DRUXSTA.TXT"
  printf 'konec\r\n' >>"$a/DRUXSTA.TXT"
  flows_start "$s" drux
  to_exercise "$s" || return
  local before hwm
  before=$(awk '/^VmHWM/ { print $2 }' "/proc/$(e2e_pid "$s")/status")
  e2e_key "$s" F12
  flows_expect "$s" "F12: the file is not shown" e2e_wait_for "$s" "vrstice 1-1 od 1" 30 || return
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$(e2e_pid "$s")/status")
  # Under the sanitizers (ASAN_OPTIONS set) only what F12 added counts.
  if [[ -n ${ASAN_OPTIONS:-} ]]; then
    ((hwm - before < 8192)) || e2e_fail "$s" "F12 took $((hwm - before)) KiB more"
  else
    ((hwm < 16384)) || e2e_fail "$s" "peak memory $hwm KiB"
  fi
  e2e_escape "$s"
  still_running "$s" || return
  e2e_ok "$s" "a file of 1 GiB shown in $hwm KiB"
}

# 3: a FIFO as the product file is a file that cannot be opened.
check_product_fifo() {
  local s=product_fifo a
  a=$(flows_a "$s")
  mkfifo "$a/CEV.TXT"
  flows_start "$s" drux
  to_product_dialog "$s" || return
  e2e_type "$s" 'A:\CEV.TXT'
  e2e_key "$s" Enter
  flows_expect "$s" "the program did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 1 ]] || e2e_fail "$s" "status $(e2e_status "$s")"
  grep -qF 'Ne morem odpreti datoteke A:\CEV.TXT !' "$E2E_TMP/$s.err" ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  e2e_ok "$s" "a FIFO as the product file: cannot be opened, status 1"
}

# 2: every signal that ends the program gives the terminal back first.
check_signal() {
  local signal=$1 s="sig_$1"
  flows_start "$s" drux
  to_exercise "$s" || return
  kill "-$signal" "$(e2e_pid "$s")"
  flows_expect "$s" "SIG$signal did not end the program" e2e_wait_end "$s" || return
  local expected=$((128 + $(kill -l "$signal")))
  [[ $(e2e_status "$s") == "$expected" ]] || e2e_fail "$s" "status $(e2e_status "$s"), not $expected"
  e2e_cooked "$(e2e_stty "$s")" || e2e_fail "$s" "terminal left raw: $(e2e_stty "$s")"
  [[ $(e2e_pane_flag "$s" alternate_on) == 0 ]] || e2e_fail "$s" "still on the alternate screen"
  e2e_ok "$s" "SIG$signal gave the terminal back"
}

# 5: writes that the disk does not take (a file size limit of one block) are
# told on the screen until a key, then on stderr, with status 1; the lines
# written before stay whole.
check_full_product() {
  local s=full_product a
  a=$(flows_a "$s")
  flows_start "$s" /bin/sh -c 'ulimit -f 1; exec "$0"' "$(e2e_program drux)"
  to_product_dialog "$s" || return
  e2e_type "$s" 'A:\IZDELEK.TXT'
  e2e_key "$s" Enter
  flows_expect "$s" "work mode 7 not shown" e2e_wait_row "$s" 1 "N=7" || return
  # Lines of 79 bytes until the limit (512 bytes: dash counts in blocks of
  # 512) does not hold another one.
  # One ENTER at a time, the next once the line is in the file: a key typed
  # ahead would close the message before it is seen.
  local i size_before deadline
  product_size() { stat -c %s "$a/IZDELEK.TXT" 2>/dev/null || echo 0; }
  for i in {1..40}; do
    e2e_screen "$s" | grep -qF 'Ne morem pisati' && break
    size_before=$(product_size)
    e2e_key "$s" Enter
    deadline=$((SECONDS + 5))
    while ((SECONDS <= deadline)) && [[ $(product_size) == "$size_before" ]]; do
      e2e_screen "$s" | grep -qF 'Ne morem pisati' && break
      sleep 0.05
    done
  done
  flows_expect "$s" "no message on the screen" e2e_wait_for "$s" 'Ne morem pisati v datoteko A:\IZDELEK.TXT!' || return
  sleep 0.3
  [[ -s $E2E_TMP/$s.stty ]] && e2e_fail "$s" "ended before a key"
  e2e_key "$s" Enter
  flows_expect "$s" "the program did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 1 ]] || e2e_fail "$s" "status $(e2e_status "$s")"
  grep -qF 'Ne morem pisati v datoteko A:\IZDELEK.TXT!' "$E2E_TMP/$s.err" ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  local size
  size=$(stat -c %s "$a/IZDELEK.TXT")
  local header
  header=$(head -n 1 "$a/IZDELEK.TXT" | wc -c)
  ((size <= 1024 && size + 79 > 512 && (size - header) % 79 == 0)) ||
    e2e_fail "$s" "$size bytes: not the header and whole lines"
  e2e_ok "$s" "a product file the disk does not take: told, status 1, whole lines kept"
}

# 5: a statistics save that fails leaves the earlier blocks whole.
check_full_statistics() {
  local s=full_statistics a
  a=$(flows_a "$s")
  head -c 3000 /dev/zero | tr '\0' 'x' >"$a/DRUXSTA.TXT"
  cp "$a/DRUXSTA.TXT" "$E2E_TMP/$s.before"
  # A file size limit below the file's size: no new block fits.
  flows_start "$s" /bin/sh -c 'ulimit -f 3; exec "$0"' "$(e2e_program drux)"
  mapfile -t ex1 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 1)
  mapfile -t ex2 < <(flows_exercise "$FLOWS_SOURCE/content/course1.txt" 2)
  to_exercise "$s" || return
  flows_type_lines "$s" "${ex1[@]}"
  flows_expect "$s" "no statistics page" e2e_wait_row "$s" 23 "ENTER=naslednja" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 2" e2e_wait_for "$s" "VAJA=002" || return
  flows_type_lines "$s" "${ex2[@]}"
  flows_expect "$s" "no statistics page" e2e_wait_row "$s" 23 "ENTER=naslednja" || return
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 3" e2e_wait_for "$s" "VAJA=003" || return
  e2e_escape "$s"
  flows_expect "$s" "ESC: no question" e2e_wait_for "$s" "ŽELIŠ ZAPUSTITI PROGRAM?" || return
  e2e_key "$s" d
  flows_expect "$s" "no save question" e2e_wait_for "$s" "ALI JO SHRANIM NA DISKETO?" || return
  e2e_key "$s" s
  flows_expect "$s" "no message on the screen" e2e_wait_for "$s" 'Ne morem pisati v datoteko A:\DRUXSTA.TXT!' || return
  e2e_key "$s" Enter
  flows_expect "$s" "the program did not end" e2e_wait_end "$s" || return
  [[ $(e2e_status "$s") == 1 ]] || e2e_fail "$s" "status $(e2e_status "$s")"
  grep -qF 'Ne morem pisati v datoteko A:\DRUXSTA.TXT!' "$E2E_TMP/$s.err" ||
    e2e_fail "$s" "stderr: $(e2e_stderr "$s")"
  cmp -s "$a/DRUXSTA.TXT" "$E2E_TMP/$s.before" || e2e_fail "$s" "the file is not as it was"
  e2e_ok "$s" "a failed save: told, status 1, the file as it was"
}

# 6: names that lead to a statistics file or onto drive C are refused and
# asked again; a name without a drive goes to drive A.
check_product_names() {
  local s=product_names a
  a=$(flows_a "$s")
  printf 'stara statistika\r\n' >"$a/DRUXSTA.TXT"
  printf 'stara statistika\r\n' >"$a/MOLVASTA.TXT"
  mkdir -p "$E2E_TMP/$s.cwd"
  flows_start "$s" drux
  to_product_dialog "$s" || return
  local name
  for name in 'a:\druxsta.txt' 'A:\DRUXZGOD.CSV' 'A:\MAPA\..\..\MOLVASTA.TXT' 'C:\ZVK\VAJE\DOMACA.TXT' '..\..\molvasta.txt'; do
    e2e_type "$s" "$name"
    e2e_key "$s" Enter
    flows_expect "$s" "$name: not refused" e2e_wait_for "$s" "Izberi drugo ime!" || return
    flows_expect "$s" "$name: not asked again" e2e_wait_for "$s" "DATOTEKA:" || return
  done
  e2e_type "$s" '..\izdelek.txt'
  e2e_key "$s" Enter
  flows_expect "$s" "work mode 7 not shown" e2e_wait_row "$s" 1 "N=7" || return
  [[ -f $a/izdelek.txt ]] || e2e_fail "$s" "the product file is not on drive A"
  [[ $(cat "$a/DRUXSTA.TXT") == $'stara statistika\r' ]] || e2e_fail "$s" "DRUXSTA.TXT changed"
  [[ $(cat "$a/MOLVASTA.TXT") == $'stara statistika\r' ]] || e2e_fail "$s" "MOLVASTA.TXT changed"
  cmp -s "$E2E_TMP/c/ZVK/VAJE/DOMACA.TXT" "$FLOWS_SOURCE/data/ZVK/VAJE/DOMACA.TXT" ||
    e2e_fail "$s" "DOMACA.TXT changed"
  e2e_ok "$s" "statistics files and drive C refused; a bare name on drive A"
}

# 7: the viewer gets no descriptor of ours, the product file included.
check_descriptors() {
  local s=descriptors a
  a=$(flows_a "$s")
  printf 'x\r\n' >"$a/DRUXSTA.TXT"
  cat >"$E2E_TMP/$s.viewer" <<EOV
#!/bin/sh
for fd in /proc/\$\$/fd/*; do readlink "\$fd"; done >"$E2E_TMP/$s.fds"
EOV
  chmod +x "$E2E_TMP/$s.viewer"
  FLOWS_ENV="DRUX_VIEWER=$E2E_TMP/$s.viewer" flows_start "$s" drux
  to_product_dialog "$s" || return
  e2e_type "$s" 'A:\IZDELEK.TXT'
  e2e_key "$s" Enter
  flows_expect "$s" "work mode 7 not shown" e2e_wait_row "$s" 1 "N=7" || return
  e2e_key "$s" F12
  flows_expect "$s" "the viewer did not run" flows_wait_file "$E2E_TMP/$s.fds" || return
  sleep 0.2
  grep -q "$a" "$E2E_TMP/$s.fds" && e2e_fail "$s" "the viewer got: $(grep "$a" "$E2E_TMP/$s.fds")"
  e2e_ok "$s" "no file of ours reached the viewer"
}

# 8: behind the "too small" notice keys do nothing but ring, and the
# exercise clock stands still.
check_too_small() {
  local s=too_small
  flows_start "$s" drux
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  tm resize-window -t "=$s:" -x 60 -y 20
  flows_expect "$s" "no notice" e2e_wait_for "$s" "Ko okno povečaš, se delo nadaljuje." || return
  e2e_type "$s" "Ana"
  e2e_key "$s" Enter
  e2e_escape "$s"
  e2e_escape "$s"
  e2e_type "$s" "d"
  sleep 0.3
  tm resize-window -t "=$s:" -x 80 -y 25
  flows_expect "$s" "the login is not back" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  [[ -s $E2E_TMP/$s.stty ]] && { e2e_fail "$s" "keys behind the notice ended the program"; return; }
  e2e_screen "$s" | grep -q "Ana" && e2e_fail "$s" "keys behind the notice were typed"
  e2e_type "$s" "Bor"
  e2e_key "$s" Enter
  flows_expect "$s" "no exercise 1" e2e_wait_for "$s" "VAJA=001" || return
  e2e_type "$s" "ff"
  flows_expect "$s" "typing not shown" e2e_wait_row "$s" 22 "^║ff " || return
  # Four seconds behind the notice; F6 then shows the time of the exercise,
  # which leaves them out.
  tm resize-window -t "=$s:" -x 60 -y 20
  flows_expect "$s" "no notice" e2e_wait_for "$s" "Okno je premajhno" || return
  e2e_type "$s" "xxxx"
  sleep 4
  tm resize-window -t "=$s:" -x 80 -y 25
  flows_expect "$s" "the exercise is not back" e2e_wait_row "$s" 22 "^║ff " || return
  e2e_key "$s" F6
  flows_expect "$s" "F6: no statistics" e2e_wait_for "$s" "STATISTIKA ZA VAJO" || return
  local napak clock
  napak=$(e2e_screen "$s" | grep -oE 'NAPAK PRI VAJI +[0-9]+' | head -1)
  [[ $napak =~ \ 0$ ]] || e2e_fail "$s" "keys behind the notice counted: $napak"
  clock=$(e2e_screen "$s" | grep -oE 'TEKOČI ČAS.*[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]' | grep -oE '[0-9]{2}:[0-9]{2}:[0-9.]{4}$')
  [[ $clock =~ ^00:00:0[0-3]\. ]] || e2e_fail "$s" "the exercise clock ran behind the notice: $clock"
  e2e_ok "$s" "keys behind the notice rang and did nothing"
}

run_case() {
  case $1 in
    f12_folder | f12_fifo) check_f12 "${1#f12_}" ;;
    sig_*) check_signal "${1#sig_}" ;;
    *) "check_$1" ;;
  esac
}
e2e_each run_case f12_folder f12_fifo f12_huge product_fifo \
  sig_PIPE sig_XFSZ sig_USR1 sig_USR2 sig_ALRM sig_XCPU sig_VTALRM sig_PROF sig_RTMIN \
  full_product full_statistics product_names descriptors too_small
e2e_finish
