// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop in which the learner works, and the moves between exercises.
#pragma once

#include "session/work_mode_rules.h"
#include "stats/session_stats.h"

namespace drux::console {
class Console;
}

namespace drux::session {

struct Engine;

void run_session(Engine& e, int left, int top, int width, unsigned char attribute, bool save);

// Presents exercise `number` (course-local; outside the set, the first),
// with new counters and an empty line.
void present_exercise(Engine& e, int number);

// Presents the exercise after the one on screen (after the last, the first).
void go_on_to_next_exercise(Engine& e);

// Presents the exercise on screen once more, from its start.
void repeat_exercise(Engine& e);

void ask_exercise_number(Engine& e);

// TAB, F4, F9 and F10 leave the exercise, and so does a practice exercise
// asked for on the progress page; from the fourth stroke on the learner has
// to finish the exercise first (a warning says so, but in independent work).
bool move_locked(console::Console& con, const stats::SessionStats& s, const WorkModeRules& rules);

}  // namespace drux::session
