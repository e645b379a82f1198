#include "stats/counters.h"

#include <algorithm>
#include <cmath>

#include "platform/cp852_literal.h"
#include "session/engine.h"
#include "stats/console_snapshot.h"
#include "stats/statistics_page.h"

namespace drux::stats {
namespace {

int saturating_add(int a, int b) {
  return std::clamp(a + b, kCounterMin, kCounterMax);
}

std::int32_t elapsed_ticks(session::Engine& e) {
  // Differences of two free-running 32-bit readings survive the wrap.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(e.con.ticks()) -
                                   static_cast<std::uint32_t>(e.stats.exercise_start_tick));
}

int mark_row(const content::ExerciseSet& set) {
  return 18 - (set.lines_per_exercise - set.line_of_exercise);
}

}  // namespace

void count_stroke(session::Engine& e) {
  e.stats.exercise_strokes = saturating_add(e.stats.exercise_strokes, 1);
}

void count_errors(session::Engine& e, int n) {
  e.stats.exercise_errors = saturating_add(e.stats.exercise_errors, n);
}

void measure_exercise(session::Engine& e) {
  auto& s = e.stats;
  s.exercise_seconds = elapsed_ticks(e) / kTicksPerSecond;
  // Within the first tick there is no time to divide by yet.
  s.exercise_speed = s.exercise_seconds > 0 ? s.exercise_strokes * 60.0 / s.exercise_seconds : 0.0;
}

TimeSplit split_duration(double seconds) {
  TimeSplit t;
  const auto total_minutes = static_cast<int>(std::trunc(seconds / 60.0));
  t.seconds = seconds - total_minutes * 60.0;
  t.hours = total_minutes / 60;
  t.minutes = total_minutes - t.hours * 60;
  return t;
}

void finish_line(session::Engine& e, int mark) {
  auto& con = e.con;
  auto& set = e.set;
  auto& s = e.stats;
  ConsoleSnapshot keep(con);
  con.set_window(1, 1, 80, 25);
  if (mark == 1) {
    con.set_attribute(con.colours().work);
    con.goto_xy(1, mark_row(set));
    con.put_string("║"_cp);
    ++set.line_of_exercise;
  }
  if (set.line_of_exercise > set.lines_per_exercise) {
    s.exercise_complete = 1;
    measure_exercise(e);
    s.exercises_done = saturating_add(s.exercises_done, 1);
    if (s.exercises_done <= kMaxRecords) {
      const auto row = static_cast<std::size_t>(s.exercises_done);
      s.records.exercise_number[row] = set.current_exercise;
      s.records.speed[row] = s.exercise_speed;
      s.records.errors[row] = s.exercise_errors;
    }
    set.line_of_exercise = 1;
    set.current_line -= set.lines_per_exercise;
  }
  con.set_attribute(0xF0);
  con.goto_xy(1, mark_row(set));
  con.put_string("»"_cp);
}

int close_exercise(session::Engine& e) {
  auto& s = e.stats;
  s.total_errors = saturating_add(s.total_errors, s.exercise_errors);
  s.total_strokes = saturating_add(s.total_strokes, s.exercise_strokes);
  s.exercise_seconds = elapsed_ticks(e) / kTicksPerSecond;
  s.total_seconds += s.exercise_seconds;
  if (s.total_seconds > 0) {
    // The net stroke count is a 16-bit number and may go below zero.
    const int strokes = std::clamp(s.total_strokes - e.profile.net_error_penalty * s.total_errors,
                                   kCounterMin, kCounterMax);
    s.total_speed = strokes * 60.0 / s.total_seconds;
  }
  const int choice = show_statistics(e, 0);
  e.ed.typed_line.clear();
  e.ed.line_length = 0;
  e.ed.cursor_index = 0;
  s.exercise_complete = 0;
  s.exercise_strokes = 0;
  start_exercise_clock(e);
  s.exercise_errors = 0;
  return choice;
}

void clear_totals(session::Engine& e) {
  auto& s = e.stats;
  s.total_strokes = 0;
  s.total_errors = 0;
  s.exercises_done = 0;
  s.records = ExerciseRecords{};
  s.total_seconds = 0;
  s.total_speed = 0;
}

void start_exercise_clock(session::Engine& e) {
  e.stats.exercise_start_tick = static_cast<std::int32_t>(e.con.ticks());
}

}  // namespace drux::stats
