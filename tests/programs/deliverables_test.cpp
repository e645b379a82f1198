// The four programs side by side: each row of what sets them apart, seen
// through the running engine.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/keys.h"
#include "platform/cp852_literal.h"
#include "stats/counters.h"
#include "support/harness.h"

namespace drux::test {
namespace {

using namespace drux::keys;
using platform::Screen;

struct Deliverable {
  const char* name;
  const session::Profile& profile;
  int count;
  const char* first_shown;
  const char* last_help_line;  // what starts the help page's last line
  int last_help_row;
  const char* speed_label;
  std::uint8_t accent;
  const char* statistics_file;  // host name on drive A
};

const Deliverable kDeliverables[] = {
    {"drux", programs::drux_profile(), 201, "001", "    TAB.......", 22, "UDARCEV/min", 0x0E,
     "DRUXSTA.TXT"},
    {"drux2", programs::drux2_profile(), 136, "201", "    TAB.......", 22, "UDARCEV/min", 0x0E,
     "DRUXSTA.TXT"},
    {"molvkor", programs::molvkor_profile(), 100, "001",
     "    F12.......pregled datoteke s statistiko A:\\molvKOR.TXT", 21, "UD/min NETO", 0x0B,
     "MOLVKOR.TXT"},
    {"molva", programs::molva_profile(), 100, "001",
     "    F12.......pregled datoteke s statistiko A:\\molvaSTA.TXT", 21, "UDARCEV/min", 0x0E,
     "MOLVASTA.TXT"},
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
    const std::string last(d.last_help_line);
    EXPECT_EQ(text_of(help, 6, d.last_help_row, static_cast<int>(last.size())), last);
    EXPECT_EQ(help[static_cast<std::size_t>(1 * 80 + 12 - 1)].attr, d.accent);
    const Screen& stats = screens[screens.size() - 2];
    EXPECT_EQ(text_of(stats, 5, 6, 11), d.speed_label);
  }
}

TEST(Deliverables, Drux2ShowsTheCourseNumberPlus200AndStoresTheCourseNumber) {
  Harness h{programs::drux2_profile()};
  h.e.set.current_exercise = 49;  // as the command line 250 gives it
  const auto& set = h.e.set;
  h.backend.push_keys({kEsc, 'n'});
  h.run_session();
  EXPECT_EQ(h.text(72, 1, 3), "250");
  EXPECT_EQ(set.current_exercise, 50);
  // Typing the whole exercise records it under its course-local number.
  for (int line = 0; line < 3; ++line) {
    h.backend.push_text(set.line(set.current_line));
    h.backend.push_key(kEnter);
    try {
      h.backend.push_key(kEnter);  // the statistics page's choice, after the last line
      session::run_session(h.e, 1, 21, session::kLineWidth, h.con.colours().text, true);
    } catch (const platform::ScriptExhausted&) {
    }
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
  std::ifstream in(folder / "DRUXSTA.TXT", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  EXPECT_EQ(bytes.size(), 2u * (22 * 82 + 82 + 2));
}

}  // namespace
}  // namespace drux::test
