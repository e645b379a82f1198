// SPDX-License-Identifier: GPL-3.0-or-later
// Counting strokes and errors, the exercise clock, and the two steps that
// close a line and an exercise.
#pragma once

#include <cstdint>

#include "stats/session_stats.h"

namespace drux::console {
class Console;
}
namespace drux::content {
struct ExerciseSet;
struct Position;
}  // namespace drux::content

namespace drux::stats {

// One stroke or `n` errors of the exercise on screen; the counters stop at
// their largest value instead of wrapping.
void count_stroke(SessionStats& s);
void count_errors(SessionStats& s, int n = 1);

// exercise_seconds and exercise_speed as of tick `now` (speed 0 within the
// first tick).
void measure_exercise(SessionStats& s, std::uint32_t now);

TimeSplit split_duration(double seconds);

// Errors as a share of strokes, in per cent; 0 without a stroke.
double error_percent(int errors, int strokes);

// The line on screen is done: the exercise moves on to its next line, and
// after its last line the exercise is complete and recorded in the table
// under its number in the set. Answers whether the exercise is complete.
bool advance_line(const content::ExerciseSet& set, content::Position& at, SessionStats& s,
                  std::uint32_t now);

// The line mark of the template window: with `advance` the mark of the line
// done is drawn and the exercise moves on (advance_line), then the mark of
// the line to type is drawn.
void finish_line(console::Console& con, const content::ExerciseSet& set, content::Position& at,
                 SessionStats& s, bool advance);

// The completed exercise joins the totals; the total speed counts
// `net_error_penalty` strokes off per error of the totals (0: gross).
void add_to_totals(SessionStats& s, int net_error_penalty, std::uint32_t now);

// The counters of the exercise on screen start again from tick `now`.
void restart_exercise_counters(SessionStats& s, std::uint32_t now);

void clear_totals(SessionStats& s);

// Takes the exercise clock at tick `now`.
void start_exercise_clock(SessionStats& s, std::uint32_t now);

}  // namespace drux::stats
