#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The school's set-up as the manual page of drux-razred and the README give
# it: a teachers' group, a setgid class folder, a folder per learner
# account, drive A set from the account's name in a profile script. Built
# with two learner accounts and a teacher (real accounts, when run as root;
# removed again at the end), then checked: each learner reaches only their
# own drive A, neither can read or list the other's, the teacher reads
# both, and drux-razred run by the teacher sees both learners while run by
# a learner it sees none. Not as root, the same tree is built without the
# accounts and only its modes are checked.
. "$(dirname "$0")/lib.sh" "$1"

s=school
base=$E2E_TMP/root
mkdir -p "$base/srv/drux"
chmod 755 "$E2E_TMP" "$base" "$base/srv" "$base/srv/drux"
class=$base/srv/drux/RAZRED

# The commands of the set-up, for a class folder, a group and the learners.
layout() {
  local folder=$1 group=$2 owner=$3
  shift 3
  install -d -o "$owner" -g "$group" -m 2751 "$folder"
  local u
  for u in "$@"; do
    install -d -o "$u" -g "$group" -m 2750 "$folder/$u"
  done
}
# /etc/profile.d/drux.sh, with the class folder of the test.
cat >"$base/drux.sh" <<PROFILE
a=$class/\$(id -un)
if [ -d "\$a" ]; then
  DRUX_DRIVE_A=\$a
  export DRUX_DRIVE_A
fi
PROFILE
chmod 644 "$base/drux.sh"

modes() { stat -c '%a %G' "$@"; }

if [[ $(id -u) != 0 ]] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  # The tree alone: the modes the set-up gives.
  group=$(id -gn)
  layout "$class" "$group" "$(id -un)" "$(id -un)"
  [[ $(modes "$class") == "2751 $group" ]] || e2e_fail "$s" "class folder: $(modes "$class")"
  [[ $(modes "$class/$(id -un)") == "2750 $group" ]] || e2e_fail "$s" "learner folder: $(modes "$class/$(id -un)")"
  echo "$E2E_NAME: accounts SKIPPED: needs root, useradd and setpriv"
  e2e_finish
fi

tag=$$
teachers=dxt$tag
teacher=dxu${tag}t
ana=dxu${tag}a
bor=dxu${tag}b
cleanup_accounts() {
  local u
  for u in "$teacher" "$ana" "$bor"; do userdel "$u" >/dev/null 2>&1; done
  groupdel "$teachers" >/dev/null 2>&1
}
trap 'cleanup_accounts; e2e_cleanup' EXIT
groupadd "$teachers" || { e2e_fail "$s" "groupadd failed"; e2e_finish; }
for u in "$teacher" "$ana" "$bor"; do
  useradd --no-create-home --home-dir / --shell /usr/sbin/nologin --user-group "$u" ||
    { e2e_fail "$s" "useradd $u failed"; e2e_finish; }
done
usermod -a -G "$teachers" "$teacher"
layout "$class" "$teachers" root "$ana" "$bor"

# as USER COMMAND...: runs COMMAND as USER with USER's groups, nothing else.
as() {
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$user" --init-groups --reset-env -- "$@"
}

# Each learner's profile gives their own drive A, and the record they
# write there belongs to the teachers' group.
for u in "$ana" "$bor"; do
  drive=$(as "$u" sh -c ". '$base/drux.sh'; echo \"\$DRUX_DRIVE_A\"")
  [[ $drive == "$class/$u" ]] || e2e_fail "$s" "$u's drive A: $drive"
  as "$u" sh -c "umask 022; . '$base/drux.sh'; printf '%s\r\n' \
    'datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka,racun' \
    '$(date +%F),10:00:00,DRUX,$u,1,1,100,1,60.0,100.0,75.0,,$u' >\"\$DRUX_DRIVE_A/DRUXZGOD.CSV\"" ||
    e2e_fail "$s" "$u could not write drive A"
  [[ $(stat -c '%U %G %a' "$class/$u/DRUXZGOD.CSV") == "$u $teachers 644" ]] ||
    e2e_fail "$s" "$u's record: $(stat -c '%U %G %a' "$class/$u/DRUXZGOD.CSV")"
done
[[ $(stat -c '%U %G %a' "$class") == "root $teachers 2751" ]] || e2e_fail "$s" "class folder: $(stat -c '%U %G %a' "$class")"
[[ $(stat -c '%U %G %a' "$class/$ana") == "$ana $teachers 2750" ]] ||
  e2e_fail "$s" "ana's folder: $(stat -c '%U %G %a' "$class/$ana")"

# No learner reads, lists or writes another's drive A, nor lists the class.
as "$ana" cat "$class/$bor/DRUXZGOD.CSV" >/dev/null 2>&1 && e2e_fail "$s" "ana reads bor's record"
as "$bor" cat "$class/$ana/DRUXZGOD.CSV" >/dev/null 2>&1 && e2e_fail "$s" "bor reads ana's record"
as "$ana" ls "$class/$bor" >/dev/null 2>&1 && e2e_fail "$s" "ana lists bor's folder"
as "$ana" ls "$class" >/dev/null 2>&1 && e2e_fail "$s" "ana lists the class folder"
as "$ana" touch "$class/$bor/x" >/dev/null 2>&1 && e2e_fail "$s" "ana writes into bor's folder"
as "$ana" cat "$class/$ana/DRUXZGOD.CSV" >/dev/null || e2e_fail "$s" "ana cannot read her own record"
# The teacher reads every learner's record, and writes none.
as "$teacher" cat "$class/$ana/DRUXZGOD.CSV" "$class/$bor/DRUXZGOD.CSV" >/dev/null ||
  e2e_fail "$s" "the teacher cannot read the records"
as "$teacher" touch "$class/$ana/x" >/dev/null 2>&1 && e2e_fail "$s" "the teacher writes into ana's folder"
e2e_ok "$s" "each learner reaches only their own drive A; the teacher reads both"

# drux-razred as the teacher: both learners, by account; as a learner: the
# class folder named as unreadable, and nobody.
out=$E2E_TMP/teacher
mkdir -p "$out"
chown "$teacher" "$out"
# A copy the accounts can reach, wherever the build folder is.
razred=$E2E_TMP/drux-razred
install -m 755 "$(e2e_program drux-razred)" "$razred"
as "$teacher" "$razred" --po-racunu --csv "$out/razred.csv" "$class" 2>"$out/notes" ||
  e2e_fail "$s" "drux-razred as the teacher: $(cat "$out/notes")"
rows=$(tr -d '\r' <"$out/razred.csv" 2>/dev/null)
[[ $rows == *$'\n'"$ana,"*",$ana"$'\n'* && $rows == *$'\n'"$bor,"*",$bor"$'\n'* ]] ||
  e2e_fail "$s" "the teacher's table: $rows"
[[ -s $out/notes ]] && e2e_fail "$s" "notes for the teacher: $(cat "$out/notes")"
mkdir -p "$E2E_TMP/learner"
chown "$ana" "$E2E_TMP/learner"
as "$ana" "$razred" --csv "$E2E_TMP/learner/razred.csv" "$class" 2>"$E2E_TMP/learner/notes"
[[ $(tr -d '\r' <"$E2E_TMP/learner/razred.csv" | wc -l) == 2 ]] ||
  e2e_fail "$s" "a learner's table: $(cat "$E2E_TMP/learner/razred.csv")"
grep -q "Ne morem brati: $class" "$E2E_TMP/learner/notes" ||
  e2e_fail "$s" "a learner's notes: $(cat "$E2E_TMP/learner/notes")"
e2e_ok "$s" "drux-razred shows the teacher both learners and a learner nobody"
e2e_finish
