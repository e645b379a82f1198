// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/profiles.h"

#include "content/course_text.h"
#include "content/exercise_file_reader.h"
#include "platform/cp852_literal.h"

namespace drux::embedded {
// Builds the four program profiles that turn one shared trainer into DRUX, DRUX2, MOLVA and
// MOLVKOR. Each make function fills a session::Profile with texts, logo, statistics settings and a
// function that yields the exercises. DRUX2 starts as a copy of DRUX and MOLVKOR as a copy of
// MOLVA, so a change to a base profile also reaches its variant unless the variant overrides that
// field. The accessors at the end build a profile on first use and hand out a reference to it.
extern const std::string_view kCourse1Text;
extern const std::string_view kCourse2Text;
}  // namespace drux::embedded

namespace drux::programs {
namespace {

using content::ExerciseSet;

// Parses the text, keeps just the three lines of each exercise and lets course_set form the set
// from count, base and group sizes. The groups are taken by value so that they can be moved on.
ExerciseSet built_in_course(std::string_view text, int count, int base, std::vector<int> groups) {
  auto parsed = content::parse_course_text(text);
  std::vector<std::array<std::string, 3>> blocks;
  for (auto& ex : parsed.exercises) blocks.push_back(ex.lines);
  auto set = content::course_set(blocks, count, base, std::move(groups));
  // Must follow course_set, since it works on the finished set and its groups.
  content::build_group_starts(set);
  return set;
}

// The nine group sizes pair by position with the nine group_guide_stages in make_drux; adding or
// removing a group means editing both lists.
ExerciseSet course_part_1() {
  return built_in_course(embedded::kCourse1Text, 201, 0, {49, 15, 20, 20, 20, 20, 20, 21, 15});
}

// Base 200 continues the numbering of part 1: the 136 exercises run from 200 + 1 = 201 to 200 +
// 136 = 336. The group sizes add up to the count: 6 + 24 + 25 + 30 + 20 + 31 = 136.
ExerciseSet course_part_2() {
  return built_in_course(embedded::kCourse2Text, 136, 200, {6, 24, 25, 30, 20, 31});
}

// Shared by DRUX and DRUX2. Rows are padded with spaces to 46 columns, the width of the logo rows,
// so an edited row has to keep its trailing blanks.
constexpr std::array<std::string_view, 9> kCourseSubtitle = {
    "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄ "_cp,
    "█████ ███ ████  █   █  ███  █   █   ███ █████ "_cp,
    "  █    █  █   █ █  █  █   █ ██  █    █  █     "_cp,
    "  █    █  █   █ █ █   █   █ █ █ █    █  █     "_cp,
    "  █    █  ████  ██    █████ █  ██    █  ████  "_cp,
    "  █    █  █     █ █   █   █ █   █    █  █     "_cp,
    "  █    █  █     █  █  █   █ █   █ █  █  █     "_cp,
    "  █   ███ █     █   █ █   █ █   █  ██   █████ "_cp,
    "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ "_cp};
constexpr std::array<std::string_view, 9> kFilesSubtitle = {
    "           ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄            "_cp,
    "           █   █  ███    ███ █████            "_cp,
    "           █   █ █   █    █  █                "_cp,
    "           █   █ █   █    █  █                "_cp,
    "           █   █ █████    █  ████             "_cp,
    "            █ █  █   █    █  █                "_cp,
    "            █ █  █   █ █  █  █                "_cp,
    "             █   █   █  ██   █████            "_cp,
    "           ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀            "_cp};

// Base for both course programs: whatever is set here also holds for DRUX2 unless make_drux2
// replaces it.
session::Profile make_drux() {
  session::Profile p;
  p.usage_line = "Zagon programa:  DRUX [xx]   xx=vaja"_cp;
  p.program_name = "DRUX";
  p.command = "drux";
  p.about =
      "Tečaj tipkanja z vsemi desetimi prsti, 1. del: osnovna vrsta in črke (vaje 1 do 201)."_cp;
  p.version_line = "Program DRUX 1.del,V3.6"_cp;
  p.logo = {"       ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄       "_cp,
            "       ████  ████  █   █ █   █      █         "_cp,
            "       █   █ █   █ █   █ █   █     ██         "_cp,
            "       █   █ █   █ █   █  █ █       █         "_cp,
            "       █   █ ████  █   █   █        █         "_cp,
            "       █   █ █ █   █   █  █ █       █         "_cp,
            "       █   █ █  █  █   █ █   █      █         "_cp,
            "       ████  █   █  ███  █   █     ███        "_cp,
            "       ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀       "_cp};
  p.subtitle = kCourseSubtitle;
  // Stores the function without calling it, so the course text is parsed when the exercises are
  // asked for and not while the profile is built.
  p.make_exercises = course_part_1;
  p.group_guide_stages = {4, 5, 6, 7, 8, 9, 10, 11, 12};
  p.stats.statistics_file = "A:\\DRUXSTA.TXT"_cp;
  // Spells out the statistics path a second time; change it together with statistics_file or the
  // help names a different file.
  p.help_f12_line = "    F12.......pregled datoteke s statistiko A:\\DRUXSTA.TXT\r\n"_cp;
  // A printf format for one double: 212.4 comes out right-aligned in seven places with one
  // decimal.
  p.stats.speed_line = "UDARCEV/min     %7.1lf\r\n"_cp;
  p.stats.stats_logo = {"DRUX           DRUX"_cp};
  p.stats.saved_banner = "  DRUX DRUX  DRUX DRUX\r\n\n"_cp;
  return p;
}

// Keeps the subtitle, statistics file, F12 help, speed line and saved banner of DRUX, so both
// courses name the same A:\DRUXSTA.TXT.
session::Profile make_drux2() {
  session::Profile p = make_drux();
  p.usage_line = "Zagon programa:  DRUX2 [xx]   xx=vaja "_cp;
  p.program_name = "DRUX2";
  p.command = "drux2";
  p.about =
      "Tečaj tipkanja z vsemi desetimi prsti, 2. del: š, ž, ć, đ, velike črke,\nštevilke, ločila in besedila (vaje 201 do 336)."_cp;
  p.version_line = "Progr. DRUX2 2.del,V3.6"_cp;
  p.logo = {"       ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄       "_cp,
            "       ████  ████  █   █ █   █     ███        "_cp,
            "       █   █ █   █ █   █ █   █    █   █       "_cp,
            "       █   █ █   █ █   █  █ █         █       "_cp,
            "       █   █ ████  █   █   █        ██        "_cp,
            "       █   █ █ █   █   █  █ █      █          "_cp,
            "       █   █ █  █  █   █ █   █    █           "_cp,
            "       ████  █   █  ███  █   █    █████       "_cp,
            "       ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀       "_cp};
  // Exercises and guide stages are replaced together, because the six stages belong to the six
  // groups of part 2; the nine inherited ones would not match.
  p.make_exercises = course_part_2;
  p.group_guide_stages = {12, 13, 14, 15, 20, 21};
  // Goes with the base of 200 in course_part_2; the profile of part 1, whose base is 0, leaves
  // this field at its default.
  p.number_prompt_shows_base = true;
  p.stats.stats_logo = {"DRUX2 ....... DRUX2"_cp};
  return p;
}

// Base for both file-driven programs, MOLVA itself and MOLVKOR.
session::Profile make_molva() {
  session::Profile p;
  p.usage_line = "Zagon programa:  MOLVA [xx]   xx=vaja"_cp;
  p.program_name = "MOLVA";
  p.command = "molva";
  p.about = "Vaje iz datoteke z vajami (do 100 vaj), z bruto hitrostjo."_cp;
  p.version_line = "Program MOLVA (ver 3,6)"_cp;
  p.logo = {"        ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄         "_cp,
            "        █   █  ███  █     █   █  ███          "_cp,
            "        ██ ██ █   █ █     █   █ █   █         "_cp,
            "        █ █ █ █   █ █     █   █ █   █         "_cp,
            "        █ █ █ █   █ █     █   █ █████         "_cp,
            "        █   █ █   █ █      █ █  █   █         "_cp,
            "        █   █ █   █ █      █ █  █   █         "_cp,
            "        █   █  ███  █████   █   █   █         "_cp,
            "        ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀         "_cp};
  p.subtitle = kFilesSubtitle;
  // The exercises come from a file picked by the user, so the profile supplies a placeholder set
  // in place of a built-in course.
  p.make_exercises = content::placeholder_set;
  p.picks_exercise_file = true;
  p.stats.statistics_file = "A:\\MOLVASTA.TXT"_cp;
  p.help_f12_line = "    F12.......pregled datoteke s statistiko A:\\molvaSTA.TXT\r\n"_cp;
  p.stats.speed_line = "UDARCEV/min     %7.1lf\r\n"_cp;
  // Three rows, where the first two carry their own line ends and the last has none. MOLVKOR keeps
  // the same pattern.
  p.stats.stats_logo = {"MOLV           MOLV\r\n"_cp, "╔══╗           ╔══╗\r\n"_cp,
                        "╠══╣           ╠══╣"_cp};
  p.stats.stats_show_file = true;
  p.stats.saved_banner = "MOLVA    MOLVA    MOLVA\r\n\n"_cp;
  return p;
}

// Takes over the subtitle, file picking, placeholder set, stats_show_file and saved banner from
// MOLVA. It has its own statistics file, so net and gross results are not mixed.
session::Profile make_molvkor() {
  session::Profile p = make_molva();
  // The usage line names MOLVA in both file-driven programs.
  p.command = "molvkor";
  p.about =
      "Vaje iz datoteke z vajami (do 100 vaj), z neto hitrostjo:\n25 udarcev manj za vsako napako."_cp;
  p.version_line = "Program MOLVKOR (V.3,6)"_cp;
  p.program_name = "MOLVKOR";
  p.logo = {"  ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄   "_cp,
            "  █   █  ███  █     █   █ █   █  ███  ████    "_cp,
            "  ██ ██ █   █ █     █   █ █  █  █   █ █   █   "_cp,
            "  █ █ █ █   █ █     █   █ █ █   █   █ █   █   "_cp,
            "  █ █ █ █   █ █     █   █ ██    █   █ ████    "_cp,
            "  █   █ █   █ █      █ █  █ █   █   █ █ █     "_cp,
            "  █   █ █   █ █      █ █  █  █  █   █ █  █    "_cp,
            "  █   █  ███  █████   █   █   █  ███  █   █   "_cp,
            "  ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀   "_cp};
  p.stats.statistics_file = "A:\\MOLVKOR.TXT"_cp;
  p.help_f12_line = "    F12.......pregled datoteke s statistiko A:\\molvKOR.TXT\r\n"_cp;
  // Strokes taken off per mistake, as the about text promises: 4 mistakes cost 4 * 25 = 100
  // strokes. Keep the number there in step with this one.
  p.stats.net_error_penalty = 25;
  p.stats.speed_line = "UD/min NETO     %7.1lf\r\n"_cp;
  p.stats.stats_logo = {"MOLV           MOLV\r\n"_cp, "╔KOR           KOR╗\r\n"_cp,
                        "╠══╣           ╠══╣"_cp};
  p.stats.accent = 0x0B;
  // The same value as accent with bit 0x80 added (0x0B + 0x80 = 0x8B), so a new accent needs a new
  // blinking partner.
  p.stats.accent_blink = 0x8B;
  return p;
}

}  // namespace

// The static local is built once, on the first call, and lives until the program ends, so callers
// may keep the reference. A profile that is not asked for is never built.
const session::Profile& drux_profile() {
  static const session::Profile p = make_drux();
  return p;
}
const session::Profile& drux2_profile() {
  static const session::Profile p = make_drux2();
  return p;
}
const session::Profile& molvkor_profile() {
  static const session::Profile p = make_molvkor();
  return p;
}
const session::Profile& molva_profile() {
  static const session::Profile p = make_molva();
  return p;
}

}  // namespace drux::programs
