// SPDX-License-Identifier: GPL-3.0-or-later
// Exercise files: up to 100 exercises of three lines with a guide stage
// each, picked at start-up from the exercises folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "content/exercise_set.h"

namespace drux::console {
class Console;
}
namespace drux::platform {
struct DriveMap;
}

namespace drux::content {

inline constexpr std::string_view kExercisesFolder = "C:\\ZVK\\VAJE\\";

// The exercise file the learner confirmed.
struct ExerciseFile {
  std::string name;      // as the picker showed it, code page 852
  std::string dos_path;  // C:\ZVK\VAJE\ and the name
  // The host file the picker listed under `name`, which the name's code
  // page 852 spelling may not lead back to; empty: dos_path is looked up on
  // the drives.
  std::filesystem::path host;
};

// Start-up: the picker on the exercises folder of drive C. Nothing when the
// learner goes on without a file.
std::optional<ExerciseFile> choose_exercise_file(console::Console& con,
                                                 const platform::DriveMap& drives);

// Reads the file into the set. False when it cannot be read, after saying so
// on row 24.
bool load_exercise_file(console::Console& con, const platform::DriveMap& drives,
                        const ExerciseFile& file, ExerciseSet& set);

}  // namespace drux::content
