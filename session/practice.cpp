// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/practice.h"

#include "content/practice_text.h"
#include "session/engine.h"
#include "session/session_loop.h"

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

}  // namespace

bool start_practice(Engine& e, std::string_view weak_keys) {
  // A practice asked for during a practice is made from the exercise's own
  // words, not from the lines that stand in for them.
  take_practice_lines_away(e);
  // Each request gives new lines.
  const auto lines = content::make_practice_lines(content::taught_lines(e.set, e.position.exercise),
                                                  weak_keys, e.con.milliseconds());
  if (lines[0].empty()) {
    e.con.beep();
    return false;
  }
  put_practice_lines(e, lines);
  repeat_exercise(e);
  return true;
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

std::vector<std::string> taught_text(const Engine& e) {
  if (!e.position.practising) return content::taught_lines(e.set, e.position.exercise);
  // A practice stands in for the exercise: what was taught are the
  // exercise's own lines, not the practice's.
  content::ExerciseSet own = e.set;
  const int first = content::first_line_of(own, e.position.exercise);
  for (int i = 0; i < content::kLinesPerExercise; ++i)
    own.exercise_lines[static_cast<std::size_t>(first + i)] =
        e.practised_lines[static_cast<std::size_t>(i)];
  return content::taught_lines(own, e.position.exercise);
}

void return_from_practice(Engine& e) {
  take_practice_lines_away(e);
  repeat_exercise(e);
}

}  // namespace drux::session
