// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's record through the session: what each work mode counts
// against the template, the history a completed exercise leaves on drive A,
// and the progress page over the exercise screen.
#include "session/learner_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/harness.h"

namespace drux::test {
namespace {

namespace fs = std::filesystem;
using namespace drux::keys;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> rows_of(const fs::path& p) {
  std::vector<std::string> rows;
  std::string all = read_all(p);
  for (std::size_t at = 0; at < all.size();) {
    const auto end = all.find("\r\n", at);
    rows.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 2;
  }
  return rows;
}

struct Counts {
  std::uint32_t hits, misses;
  bool operator==(const Counts&) const = default;
};

// Keys typed on the first line of "kaj je" in each work mode, and what the
// tally holds against each character of the template afterwards.
TEST(LearnerRecord, EachWorkModeCountsWhatItJudges) {
  struct Case {
    int mode;
    std::vector<int> keys;
    std::map<char, Counts> counts;
  } cases[] = {
      // A wrong key is refused and missed where the line ends.
      {1, {'k', 'x', 'a', 'j'}, {{'k', {1, 0}}, {'a', {1, 1}}, {'j', {1, 0}}}},
      {5, {'k', 'x', 'a'}, {{'k', {1, 0}}, {'a', {1, 1}}}},
      // Entered keys are measured where the cursor puts them; an editing
      // key is judged nothing.
      {3, {'k', 'x', kBackspace, 'a'}, {{'k', {1, 0}}, {'a', {1, 1}}}},
      {4, {'k', 'x', kLeft, kDel, 'a'}, {{'k', {1, 0}}, {'a', {1, 1}}}},
      // Whole lines on ENTER, column by column, the keys themselves not.
      {2,
       {'k', 'x', 'j', ' ', 'j', 'e', kEnter},
       {{'k', {1, 0}}, {'a', {0, 1}}, {'j', {2, 0}}, {' ', {1, 0}}, {'e', {1, 0}}}},
      {6,
       {'k', 'a', 'j', ' ', 'j', 'e', kEnter},
       {{'k', {1, 0}}, {'a', {1, 0}}, {'j', {2, 0}}, {' ', {1, 0}}, {'e', {1, 0}}}},
      // Independent work has no template and counts nothing.
      {7, {'k', 'a', 'j', kEnter}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Harness h{programs::molva_profile()};
    h.use_exercises({{"kaj je", "abc", "dan"}});
    h.e.work_mode = session::WorkMode{c.mode};
    for (int k : c.keys) h.backend.push_key(k);
    h.run_session();
    for (int ch = 1; ch < 256; ++ch) {
      const auto got = h.e.tally.counts(static_cast<char>(ch));
      const auto it = c.counts.find(static_cast<char>(ch));
      const Counts want = it == c.counts.end() ? Counts{0, 0} : it->second;
      EXPECT_EQ((Counts{got.hits, got.misses}), want) << "'" << static_cast<char>(ch) << "'";
    }
  }
}

TEST(LearnerRecord, HitsAreTimedFromThePreviousKeystrokeUpToAPause) {
  Harness h{programs::molva_profile()};
  h.use_exercises({{"kaj", "abc", "dan"}});
  h.backend.push_key('k');
  h.backend.push_key_after('a', 9);   // about half a second: timed
  h.backend.push_key_after('j', 40);  // over two seconds: a pause
  h.run_session();
  EXPECT_FALSE(h.e.tally.median_ms('k'));  // the first key has nothing before it
  ASSERT_TRUE(h.e.tally.median_ms('a'));
  EXPECT_NEAR(*h.e.tally.median_ms('a'), 9 * 1000 / 18.2, 1.0);
  EXPECT_FALSE(h.e.tally.median_ms('j'));
}

// A session of MOLVKOR on exercises of our own, keeping its record on a
// drive A of its own.
struct RecordSession {
  fs::path drive = temp_folder("history");
  Harness h{programs::molvkor_profile()};
  RecordSession() {
    h.e.drives.roots['A'] = drive;
    h.e.history_on = true;
    h.e.exercise_file = content::ExerciseFile{"VAJE1.TXT", "C:\\ZVK\\VAJE\\VAJE1.TXT", {}};
    h.use_exercises({{"ab", "ba", "aa"}, {"cc", "dd", "ee"}});
    h.backend.set_today({25, 12, 2026});
    h.backend.set_now({14, 3, 27, 0});
  }
  ~RecordSession() { fs::remove_all(drive); }
  // The first exercise with one wrong key on each of a and b, ENTER after
  // each line, and `page_key` on the statistics page.
  void type_exercise(int page_key = kEsc) {
    h.backend.push_keys({'x', 'a', 'x', 'b', kEnter, 'b', 'a', kEnter, 'a', 'a', kEnter, page_key});
  }
};

struct SessionHistory : ::testing::Test, RecordSession {};

TEST_F(SessionHistory, ACompletedExerciseLeavesItsRowAndOneRowPerKey) {
  type_exercise();
  h.run_session();
  const auto exercises = rows_of(drive / "DRUXZGOD.CSV");
  ASSERT_EQ(exercises.size(), 2u);
  EXPECT_EQ(
      exercises[0],
      "datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka,racun");
  EXPECT_EQ(exercises[1].substr(0, 40), "2026-12-25,14:03:27,MOLVKOR,Ana,1,1,11,2");
  EXPECT_TRUE(exercises[1].ends_with(",VAJE1.TXT,")) << exercises[1];
  const auto keys = rows_of(drive / "DRUXTIPK.CSV");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms,racun");
  EXPECT_TRUE(keys[1].starts_with("2026-12-25,14:03:27,MOLVKOR,Ana,1,a,4,1,")) << keys[1];
  EXPECT_TRUE(keys[2].starts_with("2026-12-25,14:03:27,MOLVKOR,Ana,1,b,2,1,")) << keys[2];
  EXPECT_TRUE(h.backend.exit_notes().empty());
}

TEST_F(SessionHistory, LeavingHalfwayWritesNothingAndTheRecordCanBeTurnedOff) {
  h.backend.push_keys({'a', 'b', kEnter});
  h.run_session();
  EXPECT_FALSE(fs::exists(drive / "DRUXZGOD.CSV"));

  Harness off{programs::molvkor_profile()};
  off.e.drives.roots['A'] = drive;
  off.use_exercises({{"ab", "ba", "aa"}});
  off.backend.push_keys({'a', 'b', kEnter, 'b', 'a', kEnter, 'a', 'a', kEnter, kEsc});
  off.run_session();
  EXPECT_EQ(off.e.finished.size(), 1u);  // the page still has it
  EXPECT_FALSE(fs::exists(drive / "DRUXZGOD.CSV"));
}

TEST(SessionHistoryRefused, AFileThatCannotBeWrittenOrIsRefusedIsToldOnceAndTheSessionGoesOn) {
  const fs::path outside = temp_folder("history-elsewhere");
  struct Case {
    const char* what;
    void (*make)(const fs::path& a, const fs::path& outside);
  };
  const Case cases[] = {
      {"a folder where the file should be",
       [](const fs::path& a, const fs::path&) { fs::create_directories(a / "DRUXZGOD.CSV"); }},
      {"a link to a file outside drive A",
       [](const fs::path& a, const fs::path& o) {
         std::ofstream(o / "TUJA.CSV") << "tuje";
         fs::create_symlink(o / "TUJA.CSV", a / "DRUXZGOD.CSV");
       }},
      {"the exercise file under the record's name",
       [](const fs::path& a, const fs::path&) {
         std::ofstream(a / "VAJE1.TXT") << "vaje";
         fs::create_symlink(a / "VAJE1.TXT", a / "DRUXTIPK.CSV");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordSession t;
    t.h.e.exercise_file->host = t.drive / "VAJE1.TXT";
    c.make(t.drive, outside);
    t.type_exercise(kEnter);  // on to the next exercise
    t.h.backend.push_keys({'c', 'c', kEnter, 'd', 'd', kEnter, 'e', 'e', kEnter, kEsc});
    t.h.run_session();
    const std::string told = " Ne morem zapisati datotek A:\\DRUXZGOD.CSV in A:\\DRUXTIPK.CSV!";
    EXPECT_TRUE(t.h.ever_shown(told));
    ASSERT_EQ(t.h.backend.exit_notes().size(), 1u);
    EXPECT_EQ(t.h.backend.exit_notes()[0], told);
    EXPECT_EQ(t.h.e.stats.exercises_done, 2);
    if (fs::exists(outside / "TUJA.CSV")) {
      EXPECT_EQ(read_all(outside / "TUJA.CSV"), "tuje");
    }
    if (fs::exists(t.drive / "VAJE1.TXT")) {
      EXPECT_EQ(read_all(t.drive / "VAJE1.TXT"), "vaje");
    }
  }
  fs::remove_all(outside);
}

// A clock that has passed midnight by its second reading.
class MidnightClock : public platform::HeadlessBackend {
 public:
  platform::Date today() override { return reading().date; }
  platform::TimeOfDay now() override { return reading().time; }
  platform::DateTime date_time() override { return reading(); }

 private:
  platform::DateTime reading() {
    return readings_++ == 0 ? platform::DateTime{{25, 12, 2026}, {23, 59, 59, 99}}
                            : platform::DateTime{{26, 12, 2026}, {0, 0, 0, 0}};
  }
  int readings_ = 0;
};

TEST(LearnerRecord, AnExerciseEndingAtMidnightHasTheDateOfItsTime) {
  const fs::path drive = temp_folder("history-midnight");
  MidnightClock clock;
  console::Console con(clock);
  session::Engine e(con, programs::drux_profile());
  e.drives.roots['A'] = drive;
  e.history_on = true;
  e.user_name = "Ana";
  e.logged_in = true;
  e.set = programs::drux_profile().make_exercises();
  EXPECT_TRUE(session::record_completed_exercise(e));
  const auto rows = rows_of(drive / "DRUXZGOD.CSV");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[1].starts_with("2026-12-25,23:59:59,DRUX,Ana,")) << rows[1];
  fs::remove_all(drive);
}

TEST(ProgressPage, F11AndAltNShowItOverTheScreenAndGiveEveryCellBack) {
  for (int key : {kF11, kAltN}) {
    SCOPED_TRACE(key);
    Harness h{programs::molva_profile()};
    h.use_exercises({{"kaj je", "abc", "dan"}});
    h.backend.push_text("ka");
    h.run_session();
    const auto before = h.con.cells();
    const int strokes = h.e.stats.exercise_strokes;
    h.backend.push_keys({key, 'x'});  // 'x' closes the page and is taken
    h.run_session();
    EXPECT_TRUE(h.ever_shown("NAPREDEK"));
    EXPECT_EQ(h.con.cells(), before);
    EXPECT_EQ(h.e.stats.exercise_strokes, strokes);
    EXPECT_EQ(h.e.ed.typed_line, "ka");
    EXPECT_EQ(h.backend.beeps(), 0);
  }
}

}  // namespace
}  // namespace drux::test
