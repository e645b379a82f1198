// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/practice.h"

#include <algorithm>

#include "content/course_text.h"
#include "content/practice_text.h"
#include "session/engine.h"
#include "session/session_loop.h"

namespace drux::embedded {
extern const std::string_view kCourse1Text;
}  // namespace drux::embedded

namespace drux::session {
namespace {

std::string& exercise_line(Engine& e, int i) {
  const int first = content::first_line_of(e.set, e.position.exercise);
  return e.set.exercise_lines[static_cast<std::size_t>(first + i)];
}

// The practice lines take the place of the lines of the exercise on screen,
// which are kept aside.
void put_practice_lines(Engine& e,
                        const std::array<std::string, content::kLinesPerExercise>& lines) {
  for (int i = 0; i < content::kLinesPerExercise; ++i) {
    auto& line = exercise_line(e, i);
    if (!e.position.practising) e.practised_lines[static_cast<std::size_t>(i)] = line;
    line = lines[static_cast<std::size_t>(i)];
  }
  e.position.practising = true;
}

// The exercise's own lines come back.
void take_practice_lines_away(Engine& e) {
  if (!e.position.practising) return;
  for (int i = 0; i < content::kLinesPerExercise; ++i)
    exercise_line(e, i) = std::move(e.practised_lines[static_cast<std::size_t>(i)]);
  e.position.practising = false;
}

// The first course's exercises, which a course numbered on from them (its
// exercise 1 shown as 201) continues.
std::vector<std::string> continued_course(int last) {
  std::vector<std::string> lines;
  for (const auto& ex : content::parse_course_text(embedded::kCourse1Text).exercises)
    if (ex.number <= last) lines.insert(lines.end(), ex.lines.begin(), ex.lines.end());
  return lines;
}

}  // namespace

std::vector<std::string> taught_text(const Engine& e) {
  const int base = e.set.has_groups() ? e.set.exercise_number_base : 0;
  const auto preceding = base > 0 ? continued_course(base) : std::vector<std::string>{};
  auto lines = content::taught_lines(e.set, e.position.exercise, preceding);
  // While a practice stands in for the exercise, the exercise's own lines
  // are kept aside.
  const int first = content::first_line_of(e.set, e.position.exercise);
  if (e.position.practising && lines.size() >= e.practised_lines.size() &&
      std::equal(lines.end() - content::kLinesPerExercise, lines.end(),
                 e.set.exercise_lines.begin() + first))
    std::copy(e.practised_lines.begin(), e.practised_lines.end(),
              lines.end() - content::kLinesPerExercise);
  return lines;
}

void start_practice(Engine& e, std::string_view weak_keys,
                    const std::array<std::string, 3>& lines) {
  if (lines[0].empty()) {
    e.con.beep();
    return;
  }
  take_practice_lines_away(e);
  e.practice_keys = std::string(weak_keys);
  put_practice_lines(e, lines);
  repeat_exercise(e);
}

void return_from_practice(Engine& e) {
  take_practice_lines_away(e);
  repeat_exercise(e);
}

}  // namespace drux::session
