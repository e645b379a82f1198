// SPDX-License-Identifier: GPL-3.0-or-later
// The exercises a program offers: three template lines each, numbered from 1
// inside the course, optionally grouped into lesson groups; and the record of
// where a learner stands in them, which the session owns.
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

  // Exercise files only: a guide stage per exercise 1..100 (slot 0 unused).
  std::array<int, kFileExercises + 1> guide_stage{};
  bool has_groups() const { return !group_sizes.empty(); }

  const std::string& line(int n) const { return exercise_lines[static_cast<std::size_t>(n)]; }
};

// Where the learner stands: the exercise on screen and the line being typed.
struct Position {
  // The course-local number (1-based) of the exercise on screen.
  int exercise = 1;
  // The template line on screen, an index into exercise_lines.
  int template_line = 1;
  // The line of the exercise being typed, 1 to lines_per_exercise.
  int line_of_exercise = 1;
  // A practice exercise, numbered 0, stands in for the exercise on screen:
  // its lines take the place of the exercise's own.
  bool practising = false;
};

void build_group_starts(ExerciseSet& set);

// The lesson group (1-based) of a course-local exercise number, or 0 when it
// lies in none.
int group_of_exercise(const ExerciseSet& set, int number);

// The course-local number that TAB leads to from exercise `number`.
int next_group_start(const ExerciseSet& set, int number);

// Puts the learner at the first line of exercise `number`; a number outside
// the set (one past the last, after the last exercise) is the first.
void move_to_exercise(const ExerciseSet& set, Position& at, int number);

// The first template line of exercise `number`, an index into exercise_lines.
inline int first_line_of(const ExerciseSet& set, int number) {
  return (number - 1) * set.lines_per_exercise + 1;
}

// The course-local number of the exercise a learner's number names (as shown,
// with the base), if valid.
std::optional<int> exercise_from_shown_number(const ExerciseSet& set, long shown);

// The guide stage an exercise file gives exercise `number`; 0 for a number
// outside the file.
int file_guide_stage(const ExerciseSet& set, int number);

// The number of a practice exercise, course-local and shown alike ("000").
inline constexpr int kPracticeNumber = 0;

// The number shown to the learner for a course-local number.
inline int shown_number(const ExerciseSet& set, int course_number) {
  return course_number == kPracticeNumber ? kPracticeNumber
                                          : set.exercise_number_base + course_number;
}

// The course-local number of the exercise on screen, kPracticeNumber while
// a practice exercise stands in for it.
inline int exercise_on_screen(const Position& at) {
  return at.practising ? kPracticeNumber : at.exercise;
}

// A set of `count` exercises from course blocks (each three lines); a block
// past `count` (a closing record outside the course) is carried too.
ExerciseSet course_set(const std::vector<std::array<std::string, 3>>& blocks, int count,
                       int number_base, std::vector<int> group_sizes);

}  // namespace drux::content
