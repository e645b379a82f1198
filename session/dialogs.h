// The small boxes the session talks through: the question before leaving,
// the four warnings and the help page. Each saves what it covers and gives it
// back when it closes.
#pragma once

namespace drux::session {

struct Engine;

// 27 when the learner answers D or d, otherwise 0.
int confirm_exit(Engine& e);

void warn_line_mismatch(Engine& e);
void warn_conditions_unmet(Engine& e);
void warn_key_refused(Engine& e);
void warn_move_locked(Engine& e);

void show_help_page(Engine& e);

}  // namespace drux::session
