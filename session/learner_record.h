// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's record as the session keeps it: every completed exercise
// goes to the history on drive A, and F11 shows the progress it adds up to.
#pragma once

#include "stats/progress_view.h"

namespace drux::session {

struct Engine;

// The exercise on screen is complete: its figures and its keys join this
// session's record and, unless the record is off, the history files.
// Answers false when the files could not be written and the learner has
// not been told yet (tell_history_failure says so).
bool record_completed_exercise(Engine& e);

// Row 24, and stderr at the end: the history files cannot be written.
void tell_history_failure(Engine& e);

// What F11 shows the learner at the exercise on screen: the record on
// drive A and this session's exercises, seen from where the learner stands.
// The teacher's class view draws a learner's page from this same call.
stats::ProgressView progress_view_of(Engine& e);

// F11 or Alt+N: the progress page over the screen until a key, which it
// returns; ENTER there starts a practice exercise for the keys it names.
int show_progress(Engine& e);

}  // namespace drux::session
