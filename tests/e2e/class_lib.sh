# SPDX-License-Identifier: GPL-3.0-or-later
# The fixture class of the drux-razred tests, dated back from today, as
# the programs write it. Source after lib.sh.
#
# Ana typed her name in two cases (one learner), Bor typed his once as
# "Boor" (a possible duplicate) and left a row cut short, Cene practises
# MOLVA.

class_day() { date -d "$1 days ago" +%F; }
class_short_day() { date -d "$1 days ago" +%d.%m.%y; }

class_write() {
  mkdir -p "$(dirname "$1")"
  printf '%s\r\n' "${@:2}" >"$1"
}

# class_fixture FOLDER: the three learners' folders in FOLDER.
class_fixture() {
  local class=$1
  local exercises='datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka'
  local keys='datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms'
  # Ana: four exercises on the last four days, speeds 150 to 180, errors of
  # 200 strokes 8, 6, 4, 2; f missed often, j never.
  class_write "$class/ana/DRUXZGOD.CSV" "$exercises" \
    "$(class_day 3),10:00:00,DRUX,Ana,30,1,200,8,60.0,150.0,0.0," \
    "$(class_day 2),10:00:00,DRUX,ana,31,1,200,6,60.0,160.0,0.0," \
    "$(class_day 1),10:00:00,DRUX,Ana,32,1,200,4,60.0,170.0,0.0," \
    "$(class_day 0),07:00:00,DRUX,Ana,33,1,200,2,60.0,180.0,0.0,"
  class_write "$class/ana/DRUXTIPK.CSV" "$keys" \
    "$(class_day 1),10:00:00,DRUX,Ana,32,f,160,40,300" \
    "$(class_day 1),10:00:00,DRUX,Ana,32,j,200,0,200"
  # Bor: twenty days ago and as Boor ten days ago, a row cut short between.
  class_write "$class/bor/DRUXZGOD.CSV" "$exercises" \
    "$(class_day 20),09:00:00,DRUX2,Bor,12,1,300,3,90.0,120.0,0.0," \
    "$(class_day 15),09:00" \
    "$(class_day 10),09:00:00,DRUX2,Boor,13,1,300,30,90.0,130.0,0.0,"
  class_write "$class/cene/DRUXZGOD.CSV" "$exercises" \
    "$(class_day 0),06:00:00,MOLVA,Cene,3,1,100,1,30.0,200.0,0.0,"
}
