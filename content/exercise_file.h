// Exercise files: up to 100 exercises of three lines with a guide stage
// each, picked at start-up from the exercises folder.
#pragma once

#include <string>
#include <string_view>

#include "content/exercise_set.h"

namespace drux::session {
struct Engine;
}

namespace drux::content {

inline constexpr std::string_view kExercisesFolder = "C:\\ZVK\\VAJE\\";

// 100 exercises of placeholder lines ("NEDEFINIRANO BESEDILO"), stage 0.
ExerciseSet placeholder_set();

// Reads an exercise file's bytes into the set (exercises past the file's
// end keep their placeholders).
void read_exercise_file(ExerciseSet& set, std::string_view bytes);

// Start-up: the picker, then the reader when a file was confirmed.
void choose_exercise_file(session::Engine& e);
int load_exercise_file(session::Engine& e);

}  // namespace drux::content
