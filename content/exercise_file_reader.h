// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an exercise file's bytes: up to 100 exercises of three lines with
// a guide stage each.
#pragma once

#include <string_view>

#include "content/exercise_set.h"

namespace drux::content {

// 100 exercises of placeholder lines ("NEDEFINIRANO BESEDILO"), stage 0.
ExerciseSet placeholder_set();

// Reads an exercise file's bytes into the set (exercises past the file's
// end keep their placeholders).
void read_exercise_file(ExerciseSet& set, std::string_view bytes);

}  // namespace drux::content
