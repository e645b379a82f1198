// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/keyboard_guide.h"

#include "content/exercise_set.h"

namespace drux::guide {

// Takes an exercise's keyboard stage from the set itself or from the caller's list of group
// stages.
int guide_stage_of_exercise(const content::ExerciseSet& set, int number,
                            const std::vector<int>& group_stages) {
  if (!set.has_groups()) return content::file_guide_stage(set, number);
  const int group = content::group_of_exercise(set, number);
  // Groups count from 1: group 1 reads element 0, and one outside the list gives 0.
  if (group < 1 || group > static_cast<int>(group_stages.size())) return 0;
  return group_stages[static_cast<std::size_t>(group - 1)];
}

}  // namespace drux::guide
