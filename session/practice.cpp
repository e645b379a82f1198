// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/practice.h"

#include "content/practice_text.h"
#include "session/engine.h"
#include "session/session_loop.h"

namespace drux::session {

bool start_practice(Engine& e, std::string_view weak_keys) {
  // A practice asked for during a practice is made from the exercise's own
  // words, not from the lines that stand in for them.
  content::end_practice(e.set);
  // Each request gives new lines.
  const auto lines = content::make_practice_lines(
      content::taught_lines(e.set, e.set.current_exercise), weak_keys, e.con.milliseconds());
  if (lines[0].empty()) {
    e.con.beep();
    return false;
  }
  content::start_practice(e.set, lines);
  restart_same_exercise(e);
  return true;
}

void return_from_practice(Engine& e) {
  content::end_practice(e.set);
  restart_same_exercise(e);
}

}  // namespace drux::session
