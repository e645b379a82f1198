// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop in which the learner works, and the moves between exercises.
#pragma once

namespace drux::session {

struct Engine;

void run_session(Engine& e, int left, int top, int width, unsigned char attribute, bool save);

// Presents the exercise that current_exercise names (as an index), with new
// counters and an empty line.
void restart_exercise(Engine& e);

// Presents the exercise on screen once more, from its start.
void restart_same_exercise(Engine& e);

void ask_exercise_number(Engine& e);

}  // namespace drux::session
