// Counting strokes and errors, the exercise clock, and the two steps that
// close a line and an exercise.
#pragma once

#include "stats/session_stats.h"

namespace drux::session {
struct Engine;
}

namespace drux::stats {

// One stroke or one error of the exercise on screen; the counters stop at
// their largest value instead of wrapping.
void count_stroke(session::Engine& e);
void count_errors(session::Engine& e, int n = 1);

// exercise_seconds and exercise_speed as of now (speed 0 within the first tick).
void measure_exercise(session::Engine& e);

TimeSplit split_duration(double seconds);

// The line mark moves on (mark 1) or is only drawn (mark 0); after the last
// line of the exercise the exercise is recorded.
void finish_line(session::Engine& e, int mark);

// Adds the completed exercise to the totals, shows the statistics page and
// returns the learner's choice (13, 27, 'I' or 'P').
int close_exercise(session::Engine& e);

void clear_totals(session::Engine& e);

// Takes the exercise clock now.
void start_exercise_clock(session::Engine& e);

}  // namespace drux::stats
