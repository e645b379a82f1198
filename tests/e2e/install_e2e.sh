#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install as a school's administrator runs it: the programs
# stripped, the checker, the documents and the desktop face installed, and
# an installed program that finds no exercise files beside it does not fall
# back on the build tree's.
. "$(dirname "$0")/lib.sh" "$1"
e2e_require_tmux
. "$(dirname "$0")/flows_lib.sh"

prefix=$E2E_TMP/prefix
if ! "${CMAKE_COMMAND:-cmake}" --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1; then
  e2e_fail install "cmake --install failed: $(tail -5 "$E2E_TMP/install.log")"
  e2e_finish
fi

for program in drux drux2 molvkor molva drux-vaje-preveri; do
  if [[ ! -x $prefix/bin/$program ]]; then
    e2e_fail install "bin/$program not installed"
  elif command -v readelf >/dev/null && readelf -S "$prefix/bin/$program" | grep -q '\.symtab'; then
    e2e_fail install "bin/$program keeps its symbol table"
  fi
done
[[ -s $prefix/share/man/man1/drux-vaje-preveri.1 ]] || e2e_fail install "no drux-vaje-preveri(1)"
for doc in README.md SCHOOLS.md; do
  [[ -s $prefix/share/doc/drux/$doc ]] || e2e_fail install "share/doc/drux/$doc not installed"
done
for program in drux drux2 molvkor molva; do
  entry=$(ls "$prefix"/share/applications/*."$program".desktop 2>/dev/null)
  grep -qx "Exec=$program" "$entry" 2>/dev/null && grep -qx "Terminal=true" "$entry" &&
    grep -q "^Categories=.*Education" "$entry" ||
    e2e_fail install "no desktop entry that starts $program in a terminal"
  ls "$prefix"/share/metainfo/*."$program".metainfo.xml >/dev/null 2>&1 ||
    e2e_fail install "no AppStream metainfo for $program"
done
[[ -s $prefix/share/icons/hicolor/scalable/apps/drux.svg ]] || e2e_fail install "no icon"
e2e_ok install "stripped programs, the checker, documents, desktop entries, metainfo, icon"

# The installed drive C removed: the picker finds nothing rather than the
# build tree's files (unless this machine has an installed drive of its own
# where the build puts one).
check_no_build_tree() {
  local s=no-build-tree
  if [[ -d /usr/local/share/drux ]]; then
    echo "$s: SKIPPED: /usr/local/share/drux exists here"
    return
  fi
  rm -rf "$prefix/share/drux"
  flows_start "$s" "$prefix/bin/molvkor" || { e2e_fail "$s" "tmux did not start"; return; }
  flows_expect "$s" "no login" e2e_wait_row "$s" 24 "Uporabnik prijavi se!" || return
  e2e_escape "$s"
  flows_expect "$s" "the picker read another drive C" e2e_wait_for "$s" "NE NAJDEM" || return
  kill -TERM "$(e2e_pid "$s")"
  e2e_ok "$s" "an installed molvkor without its files lists none"
}
check_no_build_tree
e2e_finish
