// SPDX-License-Identifier: GPL-3.0-or-later
// What a teacher sees of a class: every learner's record files under the
// folders given, read once as a stream and summed up per learner, with the
// rows that could not be read counted and located.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tree_walk.h"
#include "stats/history.h"
#include "stats/key_estimate.h"

namespace drux::stats {

// The programs in the order the class table shows their furthest exercise.
inline constexpr std::array<std::string_view, 4> kClassPrograms = {"DRUX", "DRUX2", "MOLVKOR",
                                                                   "MOLVA"};
// The medians are of the last this many exercises, the change against the
// as many before them.
inline constexpr int kClassRecent = 10;
// The weakest keys named per learner.
inline constexpr std::size_t kClassWeakKeys = 3;

struct ClassOptions {
  long first_day = 0;  // the period, both ends included (day_number)
  long last_day = 0;
  // Each account one learner whatever names it typed (a lab where every
  // learner logs in on an account of their own).
  bool by_account = false;
  double error_target = 0.03;  // a rate
};

// One exercise as the report's charts draw it.
struct DayPoint {
  long day = 0;
  double gross_speed = 0;    // the day's mean
  double error_percent = 0;  // errors over strokes of the day
};

struct LearnerSummary {
  std::string account;                 // empty for rows written before the column
  std::string name;                    // code page 852, as last typed
  std::string match;                   // what the rows were matched by
  std::vector<std::string> spellings;  // every name typed, as typed
  // The drive A of the latest exercise: the learner's progress page is
  // drawn from it.
  std::filesystem::path exercises_file, keys_file;
  long last_day = 0;  // 0: no exercise in the period
  int last_second = 0;
  std::string last_program;  // of the last exercise, as its row names it
  int last_exercise = 0;     // its number as shown to the learner
  int days_7 = 0, days_30 = 0;
  double minutes_7 = 0, minutes_30 = 0;
  std::array<int, kClassPrograms.size()> furthest{};  // 0: never
  int exercises = 0;                                  // in the period
  std::optional<double> speed, error_percent;         // medians of the last kClassRecent
  std::optional<double> speed_change, error_change;   // against the kClassRecent before
  std::optional<bool> target_met;
  int meeting_target = 0;      // the class row's: how many learners meet it
  std::string weak_keys;       // code page 852, most confidently weak first
  std::vector<DayPoint> days;  // oldest first
};

struct BadRow {
  std::filesystem::path file;
  long line = 0;
};

// Two learners the teacher may want to know are one.
struct PossibleDuplicate {
  std::size_t a = 0, b = 0;   // indexes of learners
  bool same_account = false;  // one letter apart under one account; else one name, two accounts
};

struct ClassSummary {
  std::vector<LearnerSummary> learners;  // by account, then name
  std::array<KeyProgress, 256> keys{};   // all learners together, in the period
  // The coach's estimate of each key from those sums as one observation:
  // the class keyboard is coloured by it as a learner's page is coloured.
  std::array<KeyEstimate, 256> estimates{};
  std::vector<PossibleDuplicate> duplicates;
  std::uint64_t malformed = 0;
  std::vector<BadRow> malformed_rows;  // the first kNamedBadRows of them
  std::vector<platform::Unreadable> unreadable;
  int files = 0;
};

inline constexpr std::size_t kNamedBadRows = 50;

ClassSummary summarise_class(const std::vector<std::filesystem::path>& folders,
                             const ClassOptions& options);

// Whether two names differ by one letter put in, left out or changed.
bool one_letter_apart(std::string_view a, std::string_view b);

// The median; nothing of nothing.
std::optional<double> median_of(std::vector<double> values);

}  // namespace drux::stats
