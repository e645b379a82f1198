// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard picture with the finger guide over the template window.
#pragma once

#include <vector>

namespace drux::content {
struct ExerciseSet;
}
namespace drux::session {
struct Engine;
struct Screens;
}  // namespace drux::session

namespace drux::guide {

// Presents the exercise at index current_exercise: the template window, the
// keyboard picture of its stage (or the test banner in work modes 5 to 7),
// the exercise number, the line mark, the template line and the clock.
void draw_keyboard_guide(session::Engine& e);

// The screens the session asks this layer for: draw_keyboard_guide and the
// code table.
const session::Screens& screens();

// The guide stage of the exercise on screen: its lesson group's stage, or
// without groups the exercise's own.
int guide_stage_of_exercise(const content::ExerciseSet& set, const std::vector<int>& group_stages);

}  // namespace drux::guide
