// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/exercise_set.h"

namespace drux::content {

// Turns exercise numbers into groups, line indexes and shown numbers, all read from one
// ExerciseSet. course_set leaves group_start empty, so build_group_starts must run before the
// group lookups, which otherwise answer 0 and 1. Sizes 5 and 3 give starts 1, 6, 9, the last being
// one past the end.
void build_group_starts(ExerciseSet& set) {
  set.group_start.assign(1, 1);
  for (int size : set.group_sizes) set.group_start.push_back(set.group_start.back() + size);
}

int group_of_exercise(const ExerciseSet& set, int number) {
  for (std::size_t k = 0; k + 1 < set.group_start.size(); ++k)
    if (set.group_start[k] <= number && number < set.group_start[k + 1])
      return static_cast<int>(k) + 1;
  return 0;
}

int next_group_start(const ExerciseSet& set, int number) {
  const auto& gs = set.group_start;
  if (gs.size() < 2) return 1;
  // Number 0 lies before the first start, so the loop below would miss it.
  if (number >= 0 && number < gs[1]) return gs[1];
  // From the last group this yields one past its end (9 for sizes 5 and 3), which move_to_exercise
  // turns into 1 when the set holds 8.
  for (std::size_t k = 1; k + 1 < gs.size(); ++k)
    if (gs[k] <= number && number < gs[k + 1]) return gs[k + 1];
  return 1;
}

void move_to_exercise(const ExerciseSet& set, Position& at, int number) {
  at.exercise = number >= 1 && number <= set.exercise_count ? number : 1;
  at.template_line = first_line_of(set, at.exercise);
  at.line_of_exercise = 1;
}

std::optional<int> exercise_from_shown_number(const ExerciseSet& set, long shown) {
  // With base 100 and 20 exercises, 101 to 120 pass and become 1 to 20.
  if (shown < set.exercise_number_base + 1 || shown > set.exercise_number_base + set.exercise_count)
    return std::nullopt;
  return static_cast<int>(shown - set.exercise_number_base);
}

int file_guide_stage(const ExerciseSet& set, int number) {
  if (number < 1 || number > kFileExercises) return 0;
  return set.guide_stage[static_cast<std::size_t>(number)];
}

ExerciseSet course_set(const std::vector<std::array<std::string, 3>>& blocks, int count,
                       int number_base, std::vector<int> group_sizes) {
  ExerciseSet set;
  set.exercise_lines.push_back(" ");
  for (const auto& b : blocks)
    for (const auto& l : b) set.exercise_lines.push_back(l);
  // Keep every exercise addressable even if the text is short.
  while (set.exercise_lines.size() < static_cast<std::size_t>(count * kLinesPerExercise + 1))
    set.exercise_lines.emplace_back();
  set.exercise_count = count;
  set.exercise_number_base = number_base;
  set.group_sizes = std::move(group_sizes);
  return set;
}

}  // namespace drux::content
