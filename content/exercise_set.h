// SPDX-License-Identifier: GPL-3.0-or-later
// The exercises a program offers: three template lines each, numbered from 1
// inside the course, optionally grouped into lesson groups, and the position
// of the learner in them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace drux::content {

inline constexpr int kLinesPerExercise = 3;
// The width of the typing line and of the longest template line.
inline constexpr int kLineWidth = 77;
inline constexpr int kFileExercises = 100;

struct ExerciseSet {
  // Entry 0 is a scratch line that belongs to no exercise; exercise n owns
  // entries 3n−2 .. 3n. Code page 852.
  std::vector<std::string> exercise_lines;
  int lines_per_exercise = kLinesPerExercise;
  int exercise_count = 0;
  int exercise_number_base = 0;
  std::vector<int> group_sizes;
  // group_start[k − 1] is the first exercise of group k; one entry more than
  // there are groups (filled by build_group_starts).
  std::vector<int> group_start;

  // Before present_exercise: the 0-based index of the exercise to show;
  // after it: the 1-based number of the exercise on screen.
  int current_exercise = 0;
  int current_line = 1;
  int line_of_exercise = 1;

  // A practice exercise stands in for the exercise on screen: its lines take
  // the place of the exercise's own, kept here, and it is numbered 0.
  bool practising = false;
  std::array<std::string, kLinesPerExercise> practised_lines{};

  // Exercise files only: a guide stage per exercise 1..100 (slot 0 unused).
  std::array<int, kFileExercises + 1> guide_stage{};
  int current_guide_stage = 0;
  bool has_groups() const { return !group_sizes.empty(); }

  const std::string& line(int n) const { return exercise_lines[static_cast<std::size_t>(n)]; }
};

void build_group_starts(ExerciseSet& set);

// The lesson group (1-based) of a course-local exercise number, or 0 when it
// lies in none.
int group_of_exercise(const ExerciseSet& set, int number);

// The course-local number that TAB leads to from exercise `number`.
int next_group_start(const ExerciseSet& set, int number);

// Makes the exercise at index current_exercise the one on screen (wrapping
// from exercise_count to the first) and points current_line at its first line.
void present_exercise(ExerciseSet& set);

// The 0-based index of the exercise a learner's number names, if valid.
std::optional<int> exercise_index_from_number(const ExerciseSet& set, long number);

// The number of a practice exercise, course-local and shown alike ("000").
inline constexpr int kPracticeNumber = 0;

// The number shown to the learner for a course-local number.
inline int shown_number(const ExerciseSet& set, int course_number) {
  return course_number == kPracticeNumber ? kPracticeNumber
                                          : set.exercise_number_base + course_number;
}

// The course-local number of the exercise on screen, kPracticeNumber while
// a practice exercise stands in for it.
inline int exercise_on_screen(const ExerciseSet& set) {
  return set.practising ? kPracticeNumber : set.current_exercise;
}

// The practice lines take the place of the lines of the exercise at index
// current_exercise (the one on screen, once presented); end_practice puts
// the exercise's own lines back.
void start_practice(ExerciseSet& set, const std::array<std::string, kLinesPerExercise>& lines);
void end_practice(ExerciseSet& set);

// A set of `count` exercises from course blocks (each three lines); a block
// past `count` (a closing record outside the course) is carried too.
ExerciseSet course_set(const std::vector<std::array<std::string, 3>>& blocks, int count,
                       int number_base, std::vector<int> group_sizes);

}  // namespace drux::content
