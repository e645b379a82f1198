// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/counters.h"

#include <algorithm>
#include <cmath>

#include "console/attributes.h"
#include "console/console.h"
#include "console/console_snapshot.h"
#include "content/exercise_set.h"
#include "platform/cp852_literal.h"

namespace drux::stats {
namespace {

// The sum is formed in int before it is clamped, so the operands must be small enough for it to
// fit.
int saturating_add(int a, int b) {
  return std::clamp(a + b, kCounterMin, kCounterMax);
}

// A start at 0xFFFFFFF0 and a reading of 0x10 give 32 ticks.
std::int32_t elapsed_ticks(const SessionStats& s, std::uint32_t now) {
  // Differences of two free-running 32-bit readings survive the wrap.
  return static_cast<std::int32_t>(now - static_cast<std::uint32_t>(s.exercise_start_tick));
}

int mark_row(const content::ExerciseSet& set, const content::Position& at) {
  return 18 - (set.lines_per_exercise - at.line_of_exercise);
}

// Rows are numbered from 1, so exercises_done is also the index of the newest row. Past
// kMaxRecords the count goes on but the figures are not stored.
void record_exercise(SessionStats& s, int exercise_number) {
  s.exercises_done = saturating_add(s.exercises_done, 1);
  if (s.exercises_done > kMaxRecords) return;
  const auto row = static_cast<std::size_t>(s.exercises_done);
  s.records.exercise_number[row] = exercise_number;
  s.records.speed[row] = s.exercise_speed;
  s.records.errors[row] = s.exercise_errors;
}

}  // namespace

void count_stroke(SessionStats& s) {
  s.exercise_strokes = saturating_add(s.exercise_strokes, 1);
}

void count_errors(SessionStats& s, int n) {
  s.exercise_errors = saturating_add(s.exercise_errors, n);
}

void measure_exercise(SessionStats& s, std::uint32_t now) {
  s.exercise_seconds = elapsed_ticks(s, now) / kTicksPerSecond;
  // Within the first tick there is no time to divide by yet.
  s.exercise_speed = s.exercise_seconds > 0 ? s.exercise_strokes * 60.0 / s.exercise_seconds : 0.0;
}

// Only whole minutes are taken out, so the fraction stays in the seconds: 3725.5 gives 1 hour, 2
// minutes and 5.5 seconds.
TimeSplit split_duration(double seconds) {
  TimeSplit t;
  const auto total_minutes = static_cast<int>(std::trunc(seconds / 60.0));
  t.seconds = seconds - total_minutes * 60.0;
  t.hours = total_minutes / 60;
  t.minutes = total_minutes - t.hours * 60;
  return t;
}

double error_percent(int errors, int strokes) {
  return errors != 0 && strokes >= 1 ? errors * 100.0 / strokes : 0.0;
}

bool advance_line(const content::ExerciseSet& set, content::Position& at, SessionStats& s,
                  std::uint32_t now) {
  ++at.line_of_exercise;
  if (at.line_of_exercise <= set.lines_per_exercise) return false;
  s.exercise_complete = true;
  measure_exercise(s, now);
  // This must follow measure_exercise, since the table row copies exercise_speed as it stands.
  record_exercise(s, content::exercise_on_screen(at));
  at.line_of_exercise = 1;
  // The template position goes back by one exercise's lines, while exercise_complete stays set
  // until restart_exercise_counters clears it.
  at.template_line -= set.lines_per_exercise;
  return true;
}

void finish_line(console::Console& con, const content::ExerciseSet& set, content::Position& at,
                 SessionStats& s, bool advance) {
  console::ConsoleSnapshot keep(con);
  con.set_window(1, 1, 80, 25);
  if (advance) {
    con.set_attribute(con.colours().work);
    // The mark of the finished line is drawn before advance_line changes the position its row is
    // worked out from.
    con.goto_xy(1, mark_row(set, at));
    con.put_string("║"_cp);
    advance_line(set, at, s, con.ticks());
  }
  con.set_attribute(console::kBlackOnWhite);
  con.goto_xy(1, mark_row(set, at));
  con.put_string("»"_cp);
}

// Each call adds the current exercise again, so call it once per exercise and before
// restart_exercise_counters zeroes the counts. The time is read afresh up to `now`, but
// exercise_speed is left as it was.
void add_to_totals(SessionStats& s, int net_error_penalty, std::uint32_t now) {
  s.total_errors = saturating_add(s.total_errors, s.exercise_errors);
  s.total_strokes = saturating_add(s.total_strokes, s.exercise_strokes);
  s.exercise_seconds = elapsed_ticks(s, now) / kTicksPerSecond;
  s.total_seconds += s.exercise_seconds;
  if (s.total_seconds > 0) {
    // The net stroke count is a 16-bit number and may go below zero.
    const int strokes =
        std::clamp(s.total_strokes - net_error_penalty * s.total_errors, kCounterMin, kCounterMax);
    // With 1000 strokes, 20 errors, a penalty of 5 and 300 seconds, 900 net strokes give a speed
    // of 180.
    s.total_speed = strokes * 60.0 / s.total_seconds;
  }
}

void restart_exercise_counters(SessionStats& s, std::uint32_t now) {
  s.exercise_complete = false;
  s.exercise_strokes = 0;
  s.exercise_errors = 0;
  start_exercise_clock(s, now);
}

void clear_totals(SessionStats& s) {
  s.total_strokes = 0;
  s.total_errors = 0;
  // The count and the table are cleared together, because the next exercise is stored at the row
  // after this count.
  s.exercises_done = 0;
  s.records = ExerciseRecords{};
  s.total_seconds = 0;
  s.total_speed = 0;
}

void start_exercise_clock(SessionStats& s, std::uint32_t now) {
  s.exercise_start_tick = static_cast<std::int32_t>(now);
}

}  // namespace drux::stats
