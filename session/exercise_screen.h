// SPDX-License-Identifier: GPL-3.0-or-later
// The screen of the exercise on screen, as every exercise is presented.
#pragma once

#include <string_view>

namespace drux::console {
class Console;
}

namespace drux::session {

struct Engine;

// Draws the exercise the learner stands at: the template window, the
// keyboard picture of its stage (or the test banner in work modes 5 to 7),
// the exercise number, the line mark and the template line; then starts the
// exercise clock.
void show_exercise_screen(Engine& e);

// A practice tells which keys it drills (code page 852) on the last row,
// which the exercise screen leaves empty until a line is compared there.
void show_practice_keys(console::Console& con, std::string_view keys);

}  // namespace drux::session
