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

struct SessionHistory : ::testing::Test {
  fs::path drive = temp_folder("history");
  Harness h{programs::molvkor_profile()};
  void SetUp() override {
    h.e.drives.roots['A'] = drive;
    h.e.history_on = true;
    h.e.exercise_file = content::ExerciseFile{"VAJE1.TXT", "C:\\ZVK\\VAJE\\VAJE1.TXT", {}};
    h.use_exercises({{"ab", "ba", "aa"}, {"cc", "dd", "ee"}});
    h.backend.set_today({25, 12, 2026});
    h.backend.set_now({14, 3, 27, 0});
  }
  void TearDown() override { fs::remove_all(drive); }
  // The first exercise with one wrong key on each of a and b, ENTER after
  // each line, and `page_key` on the statistics page.
  void type_exercise(int page_key = kEsc) {
    h.backend.push_keys({'x', 'a', 'x', 'b', kEnter, 'b', 'a', kEnter, 'a', 'a', kEnter, page_key});
  }
};

TEST_F(SessionHistory, ACompletedExerciseLeavesItsRowAndOneRowPerKey) {
  type_exercise();
  h.run_session();
  const auto exercises = rows_of(drive / "DRUXZGOD.CSV");
  ASSERT_EQ(exercises.size(), 2u);
  EXPECT_EQ(exercises[0],
            "datum,ura,program,ucenec,vaja,nacin,udarci,napake,sekunde,hitrost,neto,datoteka");
  EXPECT_EQ(exercises[1].substr(0, 40), "2026-12-25,14:03:27,MOLVKOR,Ana,1,1,11,2");
  EXPECT_TRUE(exercises[1].ends_with(",VAJE1.TXT")) << exercises[1];
  const auto keys = rows_of(drive / "DRUXTIPK.CSV");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "datum,ura,program,ucenec,vaja,znak,zadetki,napake,ms");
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

TEST_F(SessionHistory, AFileThatCannotBeWrittenIsToldOnceAndTheSessionGoesOn) {
  fs::create_directories(drive / "DRUXZGOD.CSV");  // a folder where the file should be
  type_exercise(kEnter);                           // on to the next exercise
  h.backend.push_keys({'c', 'c', kEnter, 'd', 'd', kEnter, 'e', 'e', kEnter, kEsc});
  h.run_session();
  const std::string told = " Ne morem zapisati datotek A:\\DRUXZGOD.CSV in A:\\DRUXTIPK.CSV !";
  EXPECT_TRUE(h.ever_shown(told));
  ASSERT_EQ(h.backend.exit_notes().size(), 1u);
  EXPECT_EQ(h.backend.exit_notes()[0], told);
  EXPECT_EQ(h.e.stats.exercises_done, 2);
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
