// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes a teacher's folder may hold go through the exercise-file reader:
// it must not crash, must not run past a buffer, and must leave a table the
// typing screen can show.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/exercise_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drux::content;
  static const ExerciseSet placeholders = placeholder_set();
  ExerciseSet set = placeholders;
  read_exercise_file(set, std::string_view(reinterpret_cast<const char*>(data), size));

  if (set.exercise_lines.size() != 1 + kFileExercises * kLinesPerExercise) __builtin_trap();
  if (set.line(0).size() > 89) __builtin_trap();
  for (std::size_t i = 1; i < set.exercise_lines.size(); ++i) {
    const std::string& line = set.exercise_lines[i];
    if (line.empty() || line.size() > 77) __builtin_trap();
    if (line.find('\n') != std::string::npos || line.find('\0') != std::string::npos)
      __builtin_trap();
  }
  for (int stage : set.guide_stage)
    if (stage < INT16_MIN || stage > INT16_MAX) __builtin_trap();
  return 0;
}
