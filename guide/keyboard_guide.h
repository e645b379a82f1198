// SPDX-License-Identifier: GPL-3.0-or-later
// Which keyboard picture an exercise shows above the template window.
#pragma once

#include <vector>

namespace drux::content {
struct ExerciseSet;
}

namespace drux::guide {

// The guide stage of exercise `number` (course-local): its lesson group's
// stage, or without groups the stage the exercise file gives it.
int guide_stage_of_exercise(const content::ExerciseSet& set, int number,
                            const std::vector<int>& group_stages);

}  // namespace drux::guide
