// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp852_literal.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// A code page 852 literal as a string of its own (made by a call: clang
// must not fold it into a constant).
std::string str(std::string_view text) {
  return std::string(text);
}

namespace fs = std::filesystem;
using namespace stats;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

HistoryStamp stamp(std::string learner = "Ana", int exercise = 12) {
  return {{25, 12, 2026}, {14, 3, 27, 55}, "DRUX", std::move(learner), exercise};
}

TEST(HistoryRows, ExerciseRowCarriesTheStatisticsPageFigures) {
  struct Case {
    const char* what;
    HistoryStamp stamp;
    ExerciseFigures figures;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"a course exercise: no file name",
       stamp(),
       {1, 150, 2, 30.0, 300.0, ""},
       "2026-12-25,14:03:27,DRUX,Ana,12,1,150,2,30.0,300.0,200.0,\r\n"},
      {"net speed below zero, one decimal everywhere",
       {{1, 2, 2027}, {9, 5, 7, 0}, "MOLVKOR", "Ana", 3},
       {6, 10, 1, 60.04, 9.99, "VAJE1.TXT"},
       "2027-02-01,09:05:07,MOLVKOR,Ana,3,6,10,1,60.0,10.0,-15.0,VAJE1.TXT\r\n"},
      {"names in UTF-8, quoted where they hold a blank, comma or quote",
       {{25, 12, 2026}, {14, 3, 27, 0}, "MOLVA", str("Žan \"Čuk\", 3.a"_cp), 7},
       {2, 60, 0, 0.0, 0.0, str("MOJE VAJE,Š.TXT"_cp)},
       "2026-12-25,14:03:27,MOLVA,\"Žan \"\"Čuk\"\", 3.a\",7,2,60,0,0.0,0.0,0.0,"
       "\"MOJE VAJE,Š.TXT\"\r\n"},
      {"a skipped login keeps its name",
       stamp(str("* neprijavljen uporabnik *"_cp), 201),
       {5, 1, 0, 1.0, 60.0, ""},
       "2026-12-25,14:03:27,DRUX,\"* neprijavljen uporabnik *\",201,5,1,0,1.0,60.0,60.0,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exercise_row(c.stamp, c.figures), c.row);
  }
}

TEST(HistoryRows, CharacterRowQuotesABlankACommaAndAQuote) {
  // Out of the braced list below, where clang 14 would fold them.
  const char small_c = "č"_cp.bytes[0], guillemet = "»"_cp.bytes[0];
  struct Case {
    CharFigures figures;
    std::string tail;  // after the five common columns
  };
  const std::vector<Case> cases = {
      {{'f', 40, 2, 180}, "f,40,2,180"},         {{' ', 30, 0, 95}, "\" \",30,0,95"},
      {{',', 3, 1, std::nullopt}, "\",\",3,1,"}, {{'"', 1, 0, 400}, "\"\"\"\",1,0,400"},
      {{small_c, 0, 5, std::nullopt}, "č,0,5,"}, {{guillemet, 1, 0, 7}, "»,1,0,7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(char_row(stamp(), c.figures), "2026-12-25,14:03:27,DRUX,Ana,12," + c.tail + "\r\n");
}

TEST(HistoryRows, CharFiguresListWhatTheTallySawInCodeOrder) {
  KeyTally t;
  t.count_hit('j', 0);
  t.count_hit('f', 150);
  t.count_miss("č"_cp.bytes[0], 300);
  const auto figures = char_figures(t);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].ch, 'f');
  EXPECT_EQ(figures[0].median_ms, 150u);
  EXPECT_EQ(figures[1].ch, 'j');
  EXPECT_FALSE(figures[1].median_ms);
  EXPECT_EQ(figures[2].ch, "č"_cp.bytes[0]);
  EXPECT_EQ(figures[2].misses, 1u);
}

TEST(History, IsOffOnlyForZero) {
  EXPECT_TRUE(history_enabled(nullptr));
  EXPECT_TRUE(history_enabled(""));
  EXPECT_TRUE(history_enabled("1"));
  EXPECT_TRUE(history_enabled("00"));
  EXPECT_FALSE(history_enabled("0"));
}

struct HistoryFiles : ::testing::Test {
  fs::path root = temp_folder("history");
  void TearDown() override {
    ::chmod(root.c_str(), 0700);
    fs::remove_all(root);
  }
  platform::DriveMap drives() const {
    platform::DriveMap d;
    d.roots['A'] = root;
    return d;
  }
};

TEST_F(HistoryFiles, HeaderGoesOnlyIntoANewOrEmptyFile) {
  const auto file = root / "X.CSV";
  ASSERT_TRUE(append_row(file, "h\r\n", "1\r\n"));
  ASSERT_TRUE(append_row(file, "h\r\n", "2\r\n"));
  EXPECT_EQ(read_all(file), "h\r\n1\r\n2\r\n");
  write_all(file, "");
  ASSERT_TRUE(append_row(file, "h\r\n", "3\r\n"));
  EXPECT_EQ(read_all(file), "h\r\n3\r\n");
}

TEST_F(HistoryFiles, RefusesWhatIsNoRegularFileAndReportsFailures) {
  fs::create_directory(root / "FOLDER.CSV");
  ASSERT_EQ(::mkfifo((root / "PIPE.CSV").c_str(), 0600), 0);
  // A FIFO without a reader must neither block nor take the row.
  EXPECT_FALSE(append_row(root / "PIPE.CSV", "h\r\n", "1\r\n"));
  EXPECT_FALSE(append_row(root / "FOLDER.CSV", "h\r\n", "1\r\n"));
  EXPECT_FALSE(append_row(root / "MISSING" / "X.CSV", "h\r\n", "1\r\n"));
  EXPECT_FALSE(append_row("/dev/full", "h\r\n", "1\r\n"));
  EXPECT_FALSE(write_history(platform::DriveMap{}, stamp(), {}, {}));

  platform::DriveMap missing;
  missing.roots['A'] = root / "NO-SUCH-DRIVE";
  EXPECT_FALSE(write_history(missing, stamp(), {1, 1, 0, 1.0, 60.0, ""}, {{'a', 1, 0, {}}}));
  EXPECT_FALSE(fs::exists(root / "NO-SUCH-DRIVE"));
}

TEST_F(HistoryFiles, WritesBothFilesOnTheLearnersDrive) {
  const auto d = drives();
  const std::vector<CharFigures> chars = {{' ', 20, 1, 90}, {'f', 10, 2, 210}};
  ASSERT_TRUE(write_history(d, stamp(), {1, 33, 3, 10.0, 198.0, ""}, chars));
  ASSERT_TRUE(write_history(d, stamp("Ana", 13), {3, 31, 0, 10.0, 186.0, ""}, {}));
  EXPECT_EQ(read_all(root / "DRUXZGOD.CSV"),
            std::string(kExerciseHistoryHeader) +
                "2026-12-25,14:03:27,DRUX,Ana,12,1,33,3,10.0,198.0,-252.0,\r\n"
                "2026-12-25,14:03:27,DRUX,Ana,13,3,31,0,10.0,186.0,186.0,\r\n");
  EXPECT_EQ(read_all(root / "DRUXTIPK.CSV"), std::string(kKeyHistoryHeader) +
                                                 "2026-12-25,14:03:27,DRUX,Ana,12,\" \",20,1,90\r\n"
                                                 "2026-12-25,14:03:27,DRUX,Ana,12,f,10,2,210\r\n");
}

// --- Reading back ------------------------------------------------------------

ProgressQuery query(std::string learner = "Ana") {
  return {std::move(learner), true, {25, 12, 2026}};
}

TEST_F(HistoryFiles, ReadsTheLearnersKeysOfThirtyDaysAndSkipsBadRows) {
  const std::string good = "2026-12-20,10:00:00,DRUX2,Ana,210,";
  write_all(root / "DRUXTIPK.CSV",
            std::string(kKeyHistoryHeader) +
                // counted: today, 29 days ago, capitals with their small letter
                "2026-12-25,10:00:00,DRUX,Ana,1,f,30,3,200\r\n"
                "2026-11-26,10:00:00,MOLVA,Ana,1,F,10,1,\r\n" +
                good + "č,5,5,300\n" + good + "Č,5,0,500\r\n" + good +
                "\" \",40,0,100\r\n"
                // not counted: 30 days ago, another learner, and broken rows
                "2026-11-25,10:00:00,DRUX,Ana,1,f,99,99,1\r\n"
                "2026-12-25,10:00:00,DRUX,Ana Novak,1,f,99,99,1\r\n" +
                good + "f,99,99\r\n" + good + "f,x,99,1\r\n" + good + "f,-1,99,1\r\n" + good +
                "fj,99,99,1\r\n" + good + "\"f,99,99,1\r\n" +
                "2026-13-01,10:00:00,DRUX,Ana,1,f,99,99,1\r\n" + good + "f,99,99," +
                std::string(5000, '9') + "\r\n" +
                // the last row may lack its line end
                good + "f,1,2,3");
  const auto p = read_progress(history_paths(drives()), query(), {});
  EXPECT_EQ(p.keys['f'].hits, 41u);  // 30 + 10 + 1
  EXPECT_EQ(p.keys['f'].misses, 6u);
  EXPECT_EQ(p.keys['F'].hits, 0u);
  EXPECT_EQ(p.keys['f'].median_ms, 200u);  // each row's median weighs as its hits
  const auto c = static_cast<unsigned char>("č"_cp.bytes[0]);
  EXPECT_EQ(p.keys[c].hits, 10u);
  EXPECT_EQ(p.keys[c].misses, 5u);
  EXPECT_EQ(p.keys[c].median_ms, 300u);  // the lower middle of ten hits
  EXPECT_EQ(p.keys[' '].hits, 40u);
  EXPECT_EQ(p.keys['j'].hits + p.keys['j'].misses, 0u);
  EXPECT_TRUE(p.recent.empty());
}

TEST_F(HistoryFiles, QuotesInANameAndTheQuoteKeyAreReadBackABareQuoteIsNoRow) {
  const auto d = drives();
  const std::string name = "Ana \"Mala\"";
  ASSERT_TRUE(write_history(d, stamp(name), {1, 22, 2, 10.0, 132.0, ""},
                            {{'"', 20, 2, 300}, {'f', 2, 0, 100}}));
  // A bare quote inside an unquoted field, as a hand-edited file may hold.
  std::ofstream(root / "DRUXTIPK.CSV", std::ios::binary | std::ios::app)
      << "2026-12-25,10:00:00,DR\"UX,\"Ana \"\"Mala\"\"\",1,f,50,50,1\r\n"
      << "2026-12-25,10:00:00,DRUX,Ana \"Mala\",1,f,50,50,1\r\n";
  std::ofstream(root / "DRUXZGOD.CSV", std::ios::binary | std::ios::app)
      << "2026-12-25,10:00:00,DRUX,Ana \"Mala\",1,1,50,50,60.0,999.0,0.0,\r\n";

  const auto p = read_progress(history_paths(d), query(name), {});
  EXPECT_EQ(p.keys['"'].hits, 20u);
  EXPECT_EQ(p.keys['"'].misses, 2u);
  EXPECT_EQ(p.keys['"'].median_ms, 300u);
  EXPECT_EQ(p.keys['f'].hits, 2u);
  EXPECT_EQ(p.keys['f'].misses, 0u);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_DOUBLE_EQ(p.recent[0].gross_speed, 132.0);
}

TEST_F(HistoryFiles, KeepsTheLastFortyExercisesOfAnyDateThenThisSession) {
  std::string rows(kExerciseHistoryHeader);
  for (int i = 1; i <= 45; ++i)
    rows += "2025-01-01,10:00:00,DRUX,Ana," + std::to_string(i) + ",1,200," + std::to_string(i) +
            ",60.0," + std::to_string(i) + ".5,0.0,\r\n";
  rows += "2025-01-01,10:00:00,DRUX,Bor,1,1,200,1,60.0,999.0,0.0,\r\n";
  rows += "2025-01-01,10:00:00,DRUX,Ana,1,1,200,1,60.0,fast,0.0,\r\n";
  write_all(root / "DRUXZGOD.CSV", rows);

  std::vector<SessionExercise> session(2);
  session[0].figures = {1, 100, 1, 60.0, 500.0, ""};
  session[0].written = true;  // already among the file's rows
  session[1].figures = {1, 50, 5, 60.0, 600.0, ""};
  session[1].chars = {{'k', 7, 1, 240}};

  const auto p = read_progress(history_paths(drives()), query(), session);
  ASSERT_EQ(p.recent.size(), 40u);
  EXPECT_DOUBLE_EQ(p.recent.front().gross_speed, 7.5);  // rows 7 to 45, then the session's
  EXPECT_DOUBLE_EQ(p.recent.front().error_percent, 3.5);
  EXPECT_DOUBLE_EQ(p.recent[38].gross_speed, 45.5);
  EXPECT_DOUBLE_EQ(p.recent.back().gross_speed, 600.0);
  EXPECT_DOUBLE_EQ(p.recent.back().error_percent, 10.0);
  EXPECT_EQ(p.keys['k'].hits, 7u);
  EXPECT_EQ(p.keys['k'].median_ms, 240u);
}

TEST_F(HistoryFiles, ASkippedLoginSeesOnlyThisSession) {
  const std::string anonymous = str("* neprijavljen uporabnik *"_cp);
  const auto d = drives();
  ASSERT_TRUE(write_history(d, stamp(anonymous), {1, 10, 0, 6.0, 100.0, ""}, {{'a', 10, 0, 150}}));
  std::vector<SessionExercise> session(1);
  session[0].figures = {1, 20, 2, 6.0, 200.0, ""};
  session[0].chars = {{'s', 18, 2, 170}};
  session[0].written = true;
  auto q = query(anonymous);
  q.logged_in = false;
  const auto p = read_progress(history_paths(d), q, session);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_DOUBLE_EQ(p.recent[0].gross_speed, 200.0);
  EXPECT_EQ(p.keys['a'].hits, 0u);
  EXPECT_EQ(p.keys['s'].misses, 2u);
}

TEST_F(HistoryFiles, WhatIsWrittenIsReadBack) {
  const auto d = drives();
  KeyTally t;
  t.note_keystroke(0);
  for (int i = 1; i <= 25; ++i) t.count_hit("Ž"_cp.bytes[0], i * 300u);
  t.count_miss("ž"_cp.bytes[0], 9000);
  t.count_hit(',', 9100);
  ASSERT_TRUE(
      write_history(d, stamp(str("Špela"_cp)), {4, 27, 1, 9.1, 178.0, ""}, char_figures(t)));
  EXPECT_EQ(read_progress(history_paths(d), query("Ana"), {}).recent.size(), 0u);
  const auto p = read_progress(history_paths(d), query(str("Špela"_cp)), {});
  const auto z = static_cast<unsigned char>("ž"_cp.bytes[0]);
  EXPECT_EQ(p.keys[z].hits, 25u);
  EXPECT_EQ(p.keys[z].misses, 1u);
  EXPECT_EQ(p.keys[z].median_ms, 300u);
  EXPECT_EQ(p.keys[','].median_ms, 100u);
  ASSERT_EQ(p.recent.size(), 1u);
  EXPECT_NEAR(p.recent[0].error_percent, 100.0 / 27, 1e-9);

  const auto scores = key_scores(p);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].key, ',');
  EXPECT_EQ(scores[1].key, "ž"_cp.bytes[0]);
}

}  // namespace
}  // namespace drux::test
