// SPDX-License-Identifier: GPL-3.0-or-later
// The four programs side by side: each row of what sets them apart, seen
// through the running engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "programs/startup.h"
#include "stats/counters.h"
#include "support/harness.h"

namespace drux::test {
namespace {

namespace fs = std::filesystem;
using namespace drux::keys;
using platform::Screen;

// The help page's last two rows, from column 6; an empty text is a blank row.
struct HelpEnd {
  std::string_view row21;
  std::string_view row22;
};

// The last exercise a learner can reach, and the closing record of a course:
// shown in the middle template row, or carried but never to be shown.
struct CourseEnd {
  const char* last_shown;
  std::string_view closing_line;
  bool closing_shown;
};

// The statistics page as its saved copy has it: the name lines from column
// 59 (with the work mode's letter over their middle), the banner at column
// 31 of row 4, and rows 8 and 9 of the right box from column 58.
struct SavedPage {
  std::vector<std::string_view> name_lines;
  std::string_view banner;
  std::string_view box_row8;
  std::string_view box_row9;
};

struct Deliverable {
  const char* name;
  const session::Profile& profile;
  int count;
  const char* first_shown;
  std::string_view usage;
  std::string_view version;
  std::string_view number_prompt;  // row 7 from column 21
  const char* after_tab;           // shown after TAB from the first exercise; null: no command
  CourseEnd end;
  HelpEnd help;
  const char* speed_label;
  std::uint8_t accent;
  const char* statistics_file;  // host name on drive A
  std::string_view statistics_dos_name;
  SavedPage saved;
  std::vector<int> group_starts;  // where the keyboard picture changes; none: by the file
};

const Deliverable kDeliverables[] = {
    {.name = "drux",
     .profile = programs::drux_profile(),
     .count = 201,
     .first_shown = "001",
     .usage = "Zagon programa:  DRUX [xx]   xx=vaja"_cp,
     .version = "Program DRUX 1.del,V3.6"_cp,
     .number_prompt = "   VPIŠI ŠTEVILKO VAJE  (od 1 do 201)"_cp,
     .after_tab = "050",
     .end = {"201", "       Za nadaljevanje poženi program    DRUX2   (drugi del) !!!"_cp, true},
     .help = {"    F12.......pregled datoteke s statistiko A:\\DRUXSTA.TXT"_cp,
              "    TAB.......prehod na vajo z naslednjo skupino znakov"_cp},
     .speed_label = "UDARCEV/min",
     .accent = 0x0E,
     .statistics_file = "DRUXSTA.TXT",
     .statistics_dos_name = "A:\\DRUXSTA.TXT"_cp,
     .saved = {{"DRUX           DRUX"_cp},
               "  DRUX DRUX  DRUX DRUX"_cp,
               "│ Nepravilne udarce │"_cp,
               "│  I G N O R I R A  │"_cp},
     .group_starts = {50, 65, 85, 105, 125, 145, 165, 186, 201}},
    {.name = "drux2",
     .profile = programs::drux2_profile(),
     .count = 136,
     .first_shown = "201",
     .usage = "Zagon programa:  DRUX2 [xx]   xx=vaja "_cp,
     .version = "Progr. DRUX2 2.del,V3.6"_cp,
     .number_prompt = " VPIŠI ŠTEVILKO VAJE   (od 201 do 336)"_cp,
     .after_tab = "207",
     .end = {"336", "       Za nadaljevanje poženi program    DRUX3   (tretji del ?\?\?\?) !!!"_cp,
             false},
     .help = {"    F12.......pregled datoteke s statistiko A:\\DRUXSTA.TXT"_cp,
              "    TAB.......prehod na vajo z naslednjo skupino znakov"_cp},
     .speed_label = "UDARCEV/min",
     .accent = 0x0E,
     .statistics_file = "DRUXSTA.TXT",
     .statistics_dos_name = "A:\\DRUXSTA.TXT"_cp,
     .saved = {{"DRUX2 ....... DRUX2"_cp},
               "  DRUX DRUX  DRUX DRUX"_cp,
               "│ Nepravilne udarce │"_cp,
               "│  I G N O R I R A  │"_cp},
     .group_starts = {7, 31, 56, 86, 106}},
    {.name = "molvkor",
     .profile = programs::molvkor_profile(),
     .count = 100,
     .first_shown = "001",
     .usage = "Zagon programa:  MOLVA [xx]   xx=vaja"_cp,
     .version = "Program MOLVKOR (V.3,6)"_cp,
     .number_prompt = "   VPIŠI ŠTEVILKO VAJE  (od 1 do 100)"_cp,
     .after_tab = nullptr,
     .end = {"100", {}, false},
     .help = {"    F12.......pregled datoteke s statistiko A:\\molvKOR.TXT"_cp, {}},
     .speed_label = "UD/min NETO",
     .accent = 0x0B,
     .statistics_file = "MOLVKOR.TXT",
     .statistics_dos_name = "A:\\MOLVKOR.TXT"_cp,
     .saved = {{"MOLV           MOLV"_cp, "╔KOR           KOR╗"_cp, "╠══╣           ╠══╣"_cp},
               "MOLVA    MOLVA    MOLVA"_cp,
               "├───────────────────┤"_cp,
               "│Vaje:  ****????****│"_cp},
     .group_starts = {}},
    {.name = "molva",
     .profile = programs::molva_profile(),
     .count = 100,
     .first_shown = "001",
     .usage = "Zagon programa:  MOLVA [xx]   xx=vaja"_cp,
     .version = "Program MOLVA (ver 3,6)"_cp,
     .number_prompt = "   VPIŠI ŠTEVILKO VAJE  (od 1 do 100)"_cp,
     .after_tab = nullptr,
     .end = {"100", {}, false},
     .help = {"    F12.......pregled datoteke s statistiko A:\\molvaSTA.TXT"_cp, {}},
     .speed_label = "UDARCEV/min",
     .accent = 0x0E,
     .statistics_file = "MOLVASTA.TXT",
     .statistics_dos_name = "A:\\MOLVASTA.TXT"_cp,
     .saved = {{"MOLV           MOLV"_cp, "╔══╗           ╔══╗"_cp, "╠══╣           ╠══╣"_cp},
               "MOLVA    MOLVA    MOLVA"_cp,
               "├───────────────────┤"_cp,
               "│Vaje:  ****????****│"_cp},
     .group_starts = {}},
};

const std::vector<Screen>& history(const Harness& h) {
  return h.backend.history();
}

std::string text_of(const Screen& s, int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i)
    out += static_cast<char>(s[static_cast<std::size_t>((row - 1) * 80 + column - 1 + i)].ch);
  return out;
}

// `text` padded with blanks to `width`.
std::string padded(std::string_view text, int width) {
  std::string s(text);
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// Goes on with the session already on screen, until the learner leaves or
// the key script ends.
void resume(Harness& h) {
  try {
    session::run_session(h.e, 1, 21, session::kLineWidth, h.con.colours().text, true);
  } catch (const platform::ScriptExhausted&) {
  }
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::vector<std::string> crlf_lines(const std::string& all) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(all.substr(start, end - start));
  return lines;
}

TEST(Deliverables, EachProgramShowsItsOwnValues) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    Harness h{d.profile};
    EXPECT_EQ(h.e.set.exercise_count, d.count);
    h.backend.push_keys({kF1, kEnter, kF6, kEnter});
    h.run_session();
    EXPECT_EQ(h.text(72, 1, 3), d.first_shown);
    const auto& screens = history(h);
    ASSERT_GE(screens.size(), 4u);
    // Presented while waiting: [help, after help, F6 page, after F6].
    const Screen& help = screens[screens.size() - 4];
    EXPECT_EQ(text_of(help, 6, 21, 71), padded(d.help.row21, 71));
    // The progress page's line comes after the lines above, on the first
    // free row: after TAB where lessons come in groups, else in its place.
    const std::string f11(
        padded("    F11.......napredek in vaja za šibke tipke (tudi Alt+N)"_cp, 71));
    if (d.help.row22.empty()) {
      EXPECT_EQ(text_of(help, 6, 22, 71), f11);
    } else {
      EXPECT_EQ(text_of(help, 6, 22, 71), padded(d.help.row22, 71));
      EXPECT_EQ(text_of(help, 6, 23, 71), f11);
    }
    EXPECT_EQ(help[static_cast<std::size_t>(1 * 80 + 12 - 1)].attr, d.accent);
    const Screen& stats = screens[screens.size() - 2];
    EXPECT_EQ(text_of(stats, 5, 6, 11), d.speed_label);
  }
}

TEST(Deliverables, UsageLineVersionLineAndLogo) {
  std::vector<std::vector<std::string>> logos;
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    // "/?" and "/H" answer before any screen is touched: the line goes to
    // standard output.
    for (const char* arg : {"/?", "/H"}) {
      char program[] = "prog";
      std::string a = arg;
      char* argv[] = {program, a.data(), nullptr};
      ::testing::internal::CaptureStdout();
      platform::HeadlessBackend backend;
      const int status = programs::run_program(d.profile, backend, 2, argv);
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\r\n" + std::string(d.usage) + "\r\n\n")
          << arg;
      EXPECT_EQ(status, 0) << arg;
      EXPECT_EQ(backend.presents(), 0) << arg;
    }

    // The title screen, stopped while the login waits.
    Harness h{d.profile};
    char program[] = "prog";
    char* argv[] = {program, nullptr};
    EXPECT_THROW(programs::run_engine(h.e, 1, argv), platform::ScriptExhausted);
    EXPECT_EQ(h.text(53, 4, 23), d.version);
    std::vector<std::string> logo;
    for (int row = 3; row <= 11; ++row) {
      logo.push_back(h.text(5, row, 46));
      EXPECT_NE(logo.back().find_first_not_of(' '), std::string::npos) << "row " << row;
      for (int col = 5; col <= 50; ++col) ASSERT_EQ(h.attr(col, row), 0x8B) << col << "," << row;
      EXPECT_EQ(h.text(51, row, 1), " ") << "row " << row;  // 46 columns, no more
    }
    logos.push_back(logo);
  }
  // Four logos of their own; the two courses share the name and differ in
  // the part figure at its right.
  for (std::size_t i = 0; i < logos.size(); ++i)
    for (std::size_t j = i + 1; j < logos.size(); ++j)
      EXPECT_NE(logos[i], logos[j]) << kDeliverables[i].name << " and " << kDeliverables[j].name;
  for (std::size_t row = 0; row < 9; ++row)
    EXPECT_EQ(logos[0][row].substr(0, 23), logos[1][row].substr(0, 23)) << "row " << row;
}

TEST(Deliverables, NumberPromptAndTheLastExercise) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    Harness h{d.profile};
    h.backend.push_key(kF9);
    h.run_session();  // stops while the field waits
    EXPECT_EQ(h.text(21, 7, static_cast<int>(d.number_prompt.size())), d.number_prompt);

    // The highest number the prompt offers is the last exercise there is.
    Harness g{d.profile};
    g.backend.push_key(kF9);
    g.backend.push_text(d.end.last_shown);
    g.backend.push_key(kEnter);
    g.run_session();
    EXPECT_EQ(g.text(72, 1, 3), d.end.last_shown);
    EXPECT_EQ(g.e.position.exercise, d.count);
    if (d.end.closing_shown) {
      EXPECT_EQ(g.text(2, 16, 78), std::string(78, ' '));
      EXPECT_EQ(g.text(2, 17, 78), padded(d.end.closing_line, 78));
      EXPECT_EQ(g.text(2, 18, 78), std::string(78, ' '));
    }
    // After it comes the first; one past it is refused with the bell.
    g.backend.push_key(kF10);
    g.backend.push_key(kF9);
    g.backend.push_text(std::to_string(std::stoi(d.end.last_shown) + 1));
    g.backend.push_key(kEnter);
    resume(g);
    EXPECT_EQ(g.text(72, 1, 3), d.first_shown);
    EXPECT_EQ(g.backend.beeps(), 1);
    if (!d.end.closing_line.empty() && !d.end.closing_shown) {
      EXPECT_FALSE(g.ever_shown(d.end.closing_line));
    }
  }
}

TEST(Deliverables, TabIsACommandOnlyInTheCourses) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    Harness h{d.profile};
    const std::string first_line = h.e.set.line(1);
    h.backend.push_key(static_cast<unsigned char>(first_line[0]));
    h.backend.push_key(kTab);
    h.run_session();
    if (d.after_tab) {
      EXPECT_EQ(h.text(72, 1, 3), d.after_tab);
      EXPECT_EQ(h.backend.beeps(), 0);
      continue;
    }
    // In the middle of a line TAB is a wrong key: the bell, and no move.
    EXPECT_EQ(h.text(72, 1, 3), d.first_shown);
    EXPECT_EQ(h.backend.beeps(), 1);
    EXPECT_EQ(h.e.position.template_line, 1);
    EXPECT_EQ(h.e.stats.exercise_errors, 0);
    // After the last character it stands for ENTER and submits the line.
    h.backend.push_text(std::string_view(first_line).substr(1));
    h.backend.push_key(kTab);
    resume(h);
    EXPECT_EQ(h.e.position.template_line, 2);
    EXPECT_EQ(h.backend.beeps(), 1);
    EXPECT_TRUE(h.ever_shown(" *** OK - PRAVILNO ***"));
    EXPECT_EQ(h.text(72, 1, 3), d.first_shown);
  }
}

TEST(Deliverables, SavedStatisticsCarryTheProgramsNamesAndRightBox) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    auto folder = temp_folder(std::string("saved-") + d.name);
    Harness h{d.profile};
    h.e.drives.roots['A'] = folder;
    h.e.stats.exercises_done = 2;
    h.e.stats.records.exercise_number[1] = 1;
    h.e.stats.records.exercise_number[2] = 2;
    h.backend.push_keys({kEsc, 'd', 's'});
    EXPECT_TRUE(h.run_session());
    const auto lines = crlf_lines(read_all(folder / d.statistics_file));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[3].substr(30, d.saved.banner.size()), d.saved.banner);
    for (std::size_t i = 0; i < d.saved.name_lines.size(); ++i) {
      // The letter of work mode 1 covers columns 66 to 70.
      const auto name = d.saved.name_lines[i];
      EXPECT_EQ(lines[2 + i].substr(58, 7), name.substr(0, 7)) << "name line " << i + 1;
      EXPECT_EQ(lines[2 + i].substr(70, 7), name.substr(12, 7)) << "name line " << i + 1;
    }
    EXPECT_EQ(lines[7].substr(57, d.saved.box_row8.size()), d.saved.box_row8);
    EXPECT_EQ(lines[8].substr(57, d.saved.box_row9.size()), d.saved.box_row9);
    fs::remove_all(folder);
  }
}

TEST(Deliverables, F12ShowsTheProgramsOwnStatisticsFile) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    auto folder = temp_folder(std::string("f12-") + d.name);
    {
      Harness h{d.profile};
      h.e.drives.roots['A'] = folder;
      std::ofstream(folder / d.statistics_file) << "x\r\n";
      h.e.viewer_program = "/opt/stand-in/show";
      h.backend.push_key(kF12);
      h.run_session();
      ASSERT_EQ(h.backend.programs_run().size(), 1u);
      ASSERT_EQ(h.backend.programs_run()[0].args.size(), 1u);
      // A copy of the program's own file, in the locale's character set.
      EXPECT_EQ(fs::path(h.backend.programs_run()[0].args[0]).filename(), d.statistics_file);
    }
    {
      Harness h{d.profile};  // no viewer: the built-in pager names the file
      h.e.drives.roots['A'] = folder;
      h.backend.push_keys({kF12, kEsc});
      h.run_session();
      EXPECT_TRUE(h.backend.programs_run().empty());
      EXPECT_TRUE(h.ever_shown(d.statistics_dos_name));
    }
    fs::remove_all(folder);
  }
}

// The keyboard area, characters and colours, with exercise `number` on screen.
std::vector<std::pair<std::uint8_t, std::uint8_t>> keyboard_picture(Harness& h, int number) {
  content::move_to_exercise(h.e.set, h.e.position, number);
  session::show_exercise_screen(h.e);
  std::vector<std::pair<std::uint8_t, std::uint8_t>> cells;
  for (int row = 2; row <= 14; ++row)
    for (int col = 1; col <= 80; ++col) cells.emplace_back(h.ch(col, row), h.attr(col, row));
  return cells;
}

TEST(Deliverables, KeyboardGuideFollowsTheLessonGroupOrTheExerciseFile) {
  for (const auto& d : kDeliverables) {
    SCOPED_TRACE(d.name);
    Harness h{d.profile};
    if (!d.group_starts.empty()) {
      // One picture per group: it changes exactly where a group starts.
      auto previous = keyboard_picture(h, 1);
      for (int n = 2; n <= d.count; ++n) {
        auto picture = keyboard_picture(h, n);
        const bool starts =
            std::find(d.group_starts.begin(), d.group_starts.end(), n) != d.group_starts.end();
        EXPECT_EQ(picture != previous, starts) << "exercise " << n;
        previous = std::move(picture);
      }
      continue;
    }
    // Without groups the exercise file's stage chooses; the numbers are the
    // same stages the courses use (stage 5 is the first course's group 2).
    const int stages[] = {5, 5, 9, 0, 9, 13};
    for (int n = 1; n <= 6; ++n) h.e.set.guide_stage[static_cast<std::size_t>(n)] = stages[n - 1];
    std::vector<std::vector<std::pair<std::uint8_t, std::uint8_t>>> pictures;
    for (int n = 1; n <= 6; ++n) pictures.push_back(keyboard_picture(h, n));
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j)
        EXPECT_EQ(pictures[static_cast<std::size_t>(i)] == pictures[static_cast<std::size_t>(j)],
                  stages[i] == stages[j])
            << "exercises " << i + 1 << " and " << j + 1;
    Harness course{programs::drux_profile()};
    EXPECT_EQ(pictures[0], keyboard_picture(course, 50));
  }
}

TEST(Deliverables, Drux2ShowsTheCourseNumberPlus200AndStoresTheCourseNumber) {
  Harness h{programs::drux2_profile()};
  h.e.position.exercise = 50;  // as the command line 250 gives it
  const auto& set = h.e.set;
  h.backend.push_keys({kEsc, 'n'});
  h.run_session();
  EXPECT_EQ(h.text(72, 1, 3), "250");
  EXPECT_EQ(h.e.position.exercise, 50);
  // Typing the whole exercise records it under its course-local number.
  for (int line = 0; line < 3; ++line) {
    h.backend.push_text(set.line(h.e.position.template_line));
    h.backend.push_key(kEnter);
    h.backend.push_key(kEnter);  // the statistics page's choice, after the last line
    resume(h);
  }
  ASSERT_GE(h.e.stats.exercises_done, 1);
  EXPECT_EQ(h.e.stats.records.exercise_number[1], 50);
}

TEST(Deliverables, BothCoursesAppendToTheSameStatisticsFile) {
  auto folder = temp_folder("shared-statistics");
  for (const auto* profile : {&programs::drux_profile(), &programs::drux2_profile()}) {
    Harness h{*profile};
    h.e.drives.roots['A'] = folder;
    h.e.stats.exercises_done = 2;
    h.e.stats.records.exercise_number[1] = 1;
    h.e.stats.records.exercise_number[2] = 2;
    h.backend.push_keys({kEsc, 'd', 's'});
    EXPECT_TRUE(h.run_session());
  }
  const std::string bytes = read_all(folder / "DRUXSTA.TXT");
  EXPECT_EQ(bytes.size(), 2u * (22 * 82 + 82 + 2));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace drux::test
