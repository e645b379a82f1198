#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end tests against the installed package: the programs in
# /usr/bin (or the folder given), their exercise files in /usr/share/drux
# and their manual pages, found the way a learner's shell finds them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-/usr/bin}
failed=0
fail() { echo "FAIL [installed]: $*" >&2; failed=1; }

for program in drux drux2 molvkor molva drux-vaje-preveri drux-razred; do
  [[ -x $bin/$program ]] || fail "$bin/$program is not installed"
done
if [[ $bin == /usr/bin ]]; then
  for name in "$here"/../../data/ZVK/VAJE/*.TXT; do
    cmp -s "$name" "/usr/share/drux/ZVK/VAJE/${name##*/}" || fail "${name##*/} not in /usr/share/drux"
  done
  for page in drux.1 drux2.1 molvkor.1 molva.1 drux-vaje-preveri.1 drux-razred.1 drux-vaje.5; do
    [[ -s /usr/share/man/man${page##*.}/$page.gz ]] || fail "manual page $page not installed"
  done
  # The face in menus and software centres, the documents, the school's
  # folder.
  for program in drux drux2 molvkor molva; do
    ls /usr/share/applications/*."$program".desktop >/dev/null 2>&1 ||
      fail "no desktop entry for $program"
    ls /usr/share/metainfo/*."$program".metainfo.xml >/dev/null 2>&1 ||
      fail "no AppStream metainfo for $program"
  done
  ls /usr/share/doc/drux/SCHOOLS.md* /usr/share/doc/drux/README.md* >/dev/null 2>&1 ||
    fail "the README and the administrators' guide are not in /usr/share/doc/drux"
  [[ -d /etc/drux/vaje ]] || fail "no school folder /etc/drux/vaje"
  # No path of the machine that built the package.
  for program in drux drux2 molvkor molva drux-vaje-preveri drux-razred; do
    if strings "$bin/$program" | grep -E '/(build|tmp|home|work)/' >&2; then
      fail "$program holds a build path"
    fi
  done
fi

# The scripts that need only the programs: the installed drive C is the one
# next to them.
for script in usage typing session files terminals signals picker first_start checker; do
  bash "$here/../e2e/${script}_e2e.sh" "$bin" || failed=1
done
((failed)) && { echo "installed: FAILED"; exit 1; }
echo "installed: passed"
