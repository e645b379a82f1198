// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/counters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/statistics.h"
#include "support/harness.h"

namespace drux::test {
namespace {

// Checks how strokes, errors and clock ticks become the speed of an exercise, a row in the table
// of records and the session totals. A test starts the clock, sets the counters and advances the
// ticks; finish_line() then measures the exercise and records it, and close_exercise() shows the
// statistics page, adds to the totals and clears the counters. All these steps share one
// SessionStats, so their order matters: the totals take what the counters hold when the page is
// closed. Table rows count from 1.
constexpr std::uint32_t kOneMinute = 1092;  // ticks: 60.0 s at 18.2 a second

// Seconds are rounded here, after the split, so nothing is carried into the minutes: 59.96 shows
// as 00:00:60.0.
std::string clock_text(double seconds) {
  const auto t = stats::split_duration(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%04.1lf", t.hours, t.minutes, t.seconds);
  return buf;
}

// The last line of exercise `number` has just been accepted: the editor has
// moved the template line on and calls finish_line.
void accept_last_line(Harness& h, int number) {
  h.e.position.exercise = number;
  h.e.position.line_of_exercise = 3;
  h.e.position.template_line = number * 3 + 1;
  stats::finish_line(h.con, h.e.set, h.e.position, h.e.stats, true);
}

TEST(Counters, ExerciseOf546TicksAnd150StrokesRecordsSpeed300) {
  Harness h;
  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.e.stats.exercise_strokes = 150;
  h.e.stats.exercise_errors = 2;
  // 546 ticks at 18.2 a second are 30 seconds, so 150 strokes make 150 * 60 / 30 = 300 a minute.
  h.backend.advance_ticks(546);
  accept_last_line(h, 7);

  const auto& s = h.e.stats;
  EXPECT_TRUE(s.exercise_complete);
  EXPECT_DOUBLE_EQ(s.exercise_seconds, 30.0);
  EXPECT_DOUBLE_EQ(s.exercise_speed, 300.0);
  ASSERT_EQ(s.exercises_done, 1);
  EXPECT_EQ(s.records.exercise_number[1], 7);
  EXPECT_DOUBLE_EQ(s.records.speed[1], 300.0);
  EXPECT_EQ(s.records.errors[1], 2);
  // Back on the first line of the same exercise.
  EXPECT_EQ(h.e.position.line_of_exercise, 1);
  EXPECT_EQ(h.e.position.template_line, 19);
}

TEST(Counters, LineMarksMoveDownTheTemplateWindow) {
  Harness h;
  // A window, colour and cursor far from the template marks, so the checks at the end would notice
  // if drawing a mark left any of them changed.
  h.con.set_window(10, 20, 60, 22);
  h.con.set_attribute(0x0F);
  h.con.goto_xy(4, 2);
  h.e.position.line_of_exercise = 1;
  // With false no line has been accepted: the mark is drawn at the current line and does not move
  // on. The calls with true turn the old mark back into frame and put the new one a row lower.
  stats::finish_line(h.con, h.e.set, h.e.position, h.e.stats, false);
  EXPECT_EQ(h.ch(1, 16), 175);  // »
  EXPECT_EQ(h.attr(1, 16), 0xF0);

  stats::finish_line(h.con, h.e.set, h.e.position, h.e.stats, true);
  EXPECT_EQ(h.ch(1, 16), 186);  // ║
  EXPECT_EQ(h.attr(1, 16), 0x1B);
  EXPECT_EQ(h.ch(1, 17), 175);
  EXPECT_EQ(h.attr(1, 17), 0xF0);
  EXPECT_FALSE(h.e.stats.exercise_complete);

  stats::finish_line(h.con, h.e.set, h.e.position, h.e.stats, true);
  EXPECT_EQ(h.ch(1, 18), 175);

  // The caller's window, attribute and cursor are untouched, and so is the
  // one-level memory the editor keeps its line in.
  auto st = h.con.get_console_state();
  EXPECT_EQ(st.left, 10);
  EXPECT_EQ(st.top, 20);
  EXPECT_EQ(st.attribute, 0x0F);
  EXPECT_EQ(st.cursor_column, 4);
  EXPECT_EQ(st.cursor_row, 2);
}

TEST(Counters, CompletingTheLastLineMarksAllThreeAndPointsBackAtTheFirst) {
  Harness h;
  // Completing exercise 1 gives the mark on row 18 back to the frame and puts it on row 16,
  // because the same exercise is ready to begin again.
  accept_last_line(h, 1);
  EXPECT_EQ(h.ch(1, 18), 186);
  EXPECT_EQ(h.ch(1, 16), 175);
  EXPECT_EQ(h.attr(1, 16), 0xF0);
}

// No tick has passed, so the elapsed time is 0. The speed has to come out as 0 and not as a
// division by zero.
TEST(Counters, MeasurementWithinTheFirstTickGivesSpeedZero) {
  Harness h;
  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.e.stats.exercise_strokes = 5;
  stats::measure_exercise(h.e.stats, h.backend.ticks());
  EXPECT_EQ(h.e.stats.exercise_seconds, 0.0);
  EXPECT_EQ(h.e.stats.exercise_speed, 0.0);
}

TEST(Counters, ClockDifferencesSurviveTheWrapOfTheTickCounter) {
  Harness h;
  // 16 ticks before the 32-bit counter wraps. After 546 more it stands at 530, below the start,
  // yet the difference taken in 32 bits is still 546 and the speed still 300.
  h.backend.set_ticks(0xFFFFFFF0u);
  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.backend.advance_ticks(546);
  h.e.stats.exercise_strokes = 150;
  stats::measure_exercise(h.e.stats, h.backend.ticks());
  EXPECT_DOUBLE_EQ(h.e.stats.exercise_speed, 300.0);
}

TEST(Counters, SixteenBitCountersStopAtTheirLargestValue) {
  Harness h;
  h.e.stats.exercise_strokes = 32766;
  stats::count_stroke(h.e.stats);
  // The first call reaches 32767, the second must leave it there.
  stats::count_stroke(h.e.stats);
  EXPECT_EQ(h.e.stats.exercise_strokes, 32767);
  h.e.stats.exercise_errors = 32700;
  // 32700 + 77 would be 32777; the sum is held at 32767 and does not wrap to a negative number.
  stats::count_errors(h.e.stats, 77);
  EXPECT_EQ(h.e.stats.exercise_errors, 32767);

  h.e.stats.total_strokes = 32000;
  h.e.stats.total_errors = 32000;
  h.e.stats.exercise_complete = true;
  // The statistics page waits for a key, so the answer has to be queued before close_exercise() is
  // called.
  h.backend.push_key(keys::kEnter);
  stats::close_exercise(session::statistics_page(h.e));
  EXPECT_EQ(h.e.stats.total_strokes, 32767);
  EXPECT_EQ(h.e.stats.total_errors, 32767);
}

struct SpeedCase {
  const char* program;
  const session::Profile& profile;
  int strokes, errors;
  double expected;
};

// The net speed takes 25 strokes off for each error: 100 strokes with 2 errors leave 50, and 10
// strokes with 1 error leave -15, so a total may be negative. The other programs count the strokes
// as they are.
TEST(Counters, TotalSpeedIsNetInMolvkorAndGrossElsewhere) {
  const SpeedCase cases[] = {
      {"MOLVKOR", programs::molvkor_profile(), 100, 2, 50.0},
      {"MOLVKOR", programs::molvkor_profile(), 10, 1, -15.0},
      {"MOLVA", programs::molva_profile(), 100, 2, 100.0},
      {"DRUX", programs::drux_profile(), 10, 1, 10.0},
      {"DRUX2", programs::drux2_profile(), 100, 2, 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.strokes));
    Harness h(c.profile);
    stats::start_exercise_clock(h.e.stats, h.backend.ticks());
    // Exactly one minute, so the speed per minute equals the number of strokes counted.
    h.backend.advance_ticks(kOneMinute);
    h.e.stats.exercise_strokes = c.strokes;
    h.e.stats.exercise_errors = c.errors;
    h.e.stats.exercise_complete = true;
    h.backend.push_key(keys::kEnter);
    stats::close_exercise(session::statistics_page(h.e));
    EXPECT_DOUBLE_EQ(h.e.stats.total_seconds, 60.0);
    EXPECT_DOUBLE_EQ(h.e.stats.total_speed, c.expected);
  }
}

TEST(Counters, CloseExerciseAddsToTheTotalsAndStartsAfresh) {
  Harness h;
  h.con.set_window(1, 1, 80, 25);
  h.con.set_attribute(0x9C);
  h.con.put_string("under the page");
  const auto before = h.con.cells();

  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.e.stats.exercise_strokes = 150;
  h.e.stats.exercise_errors = 3;
  h.backend.advance_ticks(546);
  accept_last_line(h, 4);
  h.backend.advance_ticks(91);  // the learner looks at the page for 5 s
  h.backend.push_key('p');
  const int choice = stats::close_exercise(session::statistics_page(h.e));

  // The choice comes back as a capital letter although 'p' was pressed, so callers need to compare
  // with one case only.
  EXPECT_EQ(choice, 'P');
  const auto& s = h.e.stats;
  EXPECT_EQ(s.total_strokes, 150);
  EXPECT_EQ(s.total_errors, 3);
  // 546 + 91 = 637 ticks, or 35 seconds. The time spent on the page belongs to the totals, though
  // the exercise itself was measured at 30.
  EXPECT_DOUBLE_EQ(s.total_seconds, 35.0);
  EXPECT_NEAR(s.total_speed, 150 * 60.0 / 35.0, 1e-9);
  EXPECT_EQ(s.exercise_strokes, 0);
  EXPECT_EQ(s.exercise_errors, 0);
  EXPECT_FALSE(s.exercise_complete);
  // The next exercise is timed from the moment the page closes.
  EXPECT_EQ(s.exercise_start_tick, static_cast<std::int32_t>(h.backend.ticks()));
  // The page has been taken away again (the line marks drawn by
  // finish_line are all that changed).
  auto after = h.con.cells();
  // Column 1 of rows 16 to 18 is copied back from the earlier screen, so the comparison leaves out
  // the marks and covers every other cell.
  for (int r = 16; r <= 18; ++r)
    after[static_cast<std::size_t>((r - 1) * 80)] = before[static_cast<std::size_t>((r - 1) * 80)];
  EXPECT_TRUE(after == before);
}

TEST(Counters, TotalSpeedKeepsItsValueWhileNoTimeHasPassed) {
  Harness h;
  h.e.stats.total_speed = 123.0;
  stats::start_exercise_clock(h.e.stats, h.backend.ticks());
  h.e.stats.exercise_strokes = 9;
  h.e.stats.exercise_complete = true;
  h.backend.push_key(keys::kEsc);
  // 27 is the code of Esc, handed back as the choice.
  EXPECT_EQ(stats::close_exercise(session::statistics_page(h.e)), 27);
  // The total time is still 0 and gives no speed to compute, so the earlier 123 has to remain.
  EXPECT_EQ(h.e.stats.total_speed, 123.0);
}

TEST(Counters, TheHundredthExerciseCountsButAddsNoRow) {
  Harness h;
  // Fills the table to its last row, 99. Exercises 150 and 151 afterwards raise the count to 101
  // but must not overwrite a row.
  for (int i = 1; i <= 99; ++i) accept_last_line(h, i);
  EXPECT_EQ(h.e.stats.exercises_done, 99);
  EXPECT_EQ(h.e.stats.records.exercise_number[99], 99);
  // A copy, so the comparison below sees any change to the table.
  const auto records = h.e.stats.records;
  accept_last_line(h, 150);
  accept_last_line(h, 151);
  EXPECT_EQ(h.e.stats.exercises_done, 101);
  EXPECT_EQ(h.e.stats.records.exercise_number, records.exercise_number);
  EXPECT_EQ(stats::recorded_rows(h.e.stats), 99);
}

TEST(Counters, ClearTotalsEmptiesTotalsAndTable) {
  Harness h;
  auto& s = h.e.stats;
  s.total_strokes = 10;
  s.total_errors = 2;
  s.exercises_done = 3;
  s.total_seconds = 12.5;
  s.total_speed = 48.0;
  s.records.exercise_number[1] = 5;
  s.exercise_strokes = 4;
  stats::clear_totals(h.e.stats);
  EXPECT_EQ(s.total_strokes, 0);
  EXPECT_EQ(s.total_errors, 0);
  EXPECT_EQ(s.exercises_done, 0);
  EXPECT_EQ(s.total_seconds, 0.0);
  EXPECT_EQ(s.total_speed, 0.0);
  EXPECT_EQ(s.records.exercise_number[1], 0);
  EXPECT_EQ(s.exercise_strokes, 4);  // the exercise on screen is not a total
}

TEST(Counters, SplitDuration) {
  // The split takes out whole hours and minutes and keeps the fraction: 3725.5 = 3600 + 2 * 60 +
  // 5.5. Exactly 60 seconds make one minute and zero seconds.
  const struct {
    double seconds;
    int hours, minutes;
    double rest;
    const char* shown;
  } cases[] = {
      {725.5, 0, 12, 5.5, "00:12:05.5"}, {59.96, 0, 0, 59.96, "00:00:60.0"},
      {0.0, 0, 0, 0.0, "00:00:00.0"},    {3725.5, 1, 2, 5.5, "01:02:05.5"},
      {60.0, 0, 1, 0.0, "00:01:00.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto t = stats::split_duration(c.seconds);
    EXPECT_EQ(t.hours, c.hours);
    EXPECT_EQ(t.minutes, c.minutes);
    EXPECT_NEAR(t.seconds, c.rest, 1e-9);
    EXPECT_EQ(clock_text(c.seconds), c.shown);
  }
}

// The net total speed counts every error of every exercise since the totals
// were cleared, 25 strokes each, however they are spread.
TEST(Counters, NetTotalSpeedOverSeveralExercises) {
  const int kPenalty = programs::molvkor_profile().stats.net_error_penalty;
  struct Exercise {
    int strokes, errors;
    std::uint32_t ticks;
  };
  // The expected speed is all strokes less the penalty for all errors, divided by all minutes. 50
  // strokes with 4 errors in half a minute and 150 without errors in one and a half give (200 -
  // 100) / 2 = 50, while the mean of the two net speeds, -100 and 100, would be 0. A penalty of 0
  // gives the gross speed.
  struct Case {
    std::vector<Exercise> exercises;
    int penalty;
    double expected;
  } cases[] = {
      {{{100, 0, kOneMinute}, {100, 2, kOneMinute}}, kPenalty, (200 - 50) / 2.0},
      {{{100, 2, kOneMinute}, {100, 0, kOneMinute}}, kPenalty, (200 - 50) / 2.0},
      {{{100, 1, kOneMinute}, {100, 1, kOneMinute}, {100, 0, kOneMinute}},
       kPenalty,
       (300 - 50) / 3.0},
      // Over the summed time, not an average of the exercises' own speeds.
      {{{50, 4, kOneMinute / 2}, {150, 0, kOneMinute * 3 / 2}}, kPenalty, (200 - 100) / 2.0},
      {{{50, 4, kOneMinute / 2}, {150, 0, kOneMinute * 3 / 2}}, 0, 200 / 2.0},
      {{{10, 3, kOneMinute}, {10, 3, kOneMinute}}, kPenalty, (20 - 150) / 2.0},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    stats::SessionStats s;
    // Any starting tick will do, since only differences are used; each exercise begins at the tick
    // where the one before it ended.
    std::uint32_t now = 5000;
    for (const auto& ex : c.exercises) {
      // Clears the counters and sets the start tick, so it has to come before the strokes and
      // errors are filled in.
      stats::restart_exercise_counters(s, now);
      s.exercise_strokes = ex.strokes;
      s.exercise_errors = ex.errors;
      now += ex.ticks;
      stats::add_to_totals(s, c.penalty, now);
    }
    EXPECT_NEAR(s.total_speed, c.expected, 1e-9);
  }
}

TEST(Counters, ErrorPercentages) {
  // Without strokes the result is 0 even when there is an error, which avoids dividing by zero.
  // More errors than strokes give over 100: 2 of 1 is 200.
  struct Case {
    int errors, strokes;
    double expected;
  } cases[] = {{0, 0, 0.0}, {1, 0, 0.0}, {1, 1, 100.0}, {0, 1, 0.0}, {2, 1, 200.0}, {1, 8, 12.5}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(stats::error_percent(c.errors, c.strokes), c.expected)
        << c.errors << " of " << c.strokes;
}

}  // namespace
}  // namespace drux::test
