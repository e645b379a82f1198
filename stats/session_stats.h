// SPDX-License-Identifier: GPL-3.0-or-later
// The counters of a session: the exercise on screen, the totals since they
// were last cleared, and the table of completed exercises.
#pragma once

#include <array>
#include <cstdint>

namespace drux::stats {

inline constexpr double kTicksPerSecond = 18.2;
inline constexpr int kSavePromptMinimum = 1;
// Rows 1..99 hold exercises; slot 0 is not used.
inline constexpr int kRecordSlots = 100;
inline constexpr int kMaxRecords = kRecordSlots - 1;
// The counters are 16-bit: they stop here instead of wrapping.
inline constexpr int kCounterMax = 32767;
inline constexpr int kCounterMin = -32768;

struct ExerciseRecords {
  std::array<int, kRecordSlots> exercise_number{};
  std::array<double, kRecordSlots> speed{};
  std::array<int, kRecordSlots> errors{};
};

struct SessionStats {
  int total_strokes = 0;
  int exercise_strokes = 0;
  int total_errors = 0;
  int exercise_errors = 0;
  // Every exercise completed since the totals were cleared; the table holds
  // the first kMaxRecords of them (see recorded_rows).
  int exercises_done = 0;
  double total_seconds = 0;
  double total_error_percent = 0;
  double exercise_error_percent = 0;
  double total_speed = 0;
  double exercise_speed = 0;
  bool exercise_complete = false;
  std::int32_t exercise_start_tick = 0;
  double exercise_seconds = 0;
  ExerciseRecords records;
};

// The rows of the table in use.
inline int recorded_rows(const SessionStats& s) {
  return s.exercises_done < kMaxRecords ? s.exercises_done : kMaxRecords;
}

struct TimeSplit {
  int hours = 0;
  int minutes = 0;
  double seconds = 0;
};

}  // namespace drux::stats
