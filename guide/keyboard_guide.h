// The keyboard picture with the finger guide over the template window.
#pragma once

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

// The guide stage of the exercise on screen.
int guide_stage_of_exercise(const session::Engine& e);

}  // namespace drux::guide
