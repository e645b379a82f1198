// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed fields of the session screen: the status line figures, the
// auxiliary line above the editor, the template rows and the two display
// toggles.
#pragma once

#include <string_view>

#include "session/work_mode_rules.h"

namespace drux::console {
class Console;
}
namespace drux::content {
struct ExerciseSet;
struct Position;
}  // namespace drux::content

namespace drux::session {

// How the template is shown: F2 hides the auxiliary line, F3 the whole
// template (the learner works from paper).
struct TemplateDisplay {
  bool template_line_visible = true;
  bool paper_template = false;
};

void show_exercise_number(console::Console& con, const content::ExerciseSet& set,
                          const content::Position& at);
void show_work_mode(console::Console& con, WorkMode mode);
void show_cursor_column(console::Console& con, int n);
// The auxiliary line on row 20: the template line to type, or shaded.
void show_template_line(console::Console& con, const content::ExerciseSet& set,
                        const content::Position& at, const TemplateDisplay& display,
                        const WorkModeRules& rules);
// F2 (with `redraw`, the console state is kept around the drawing).
void toggle_template_line(console::Console& con, const content::ExerciseSet& set,
                          const content::Position& at, TemplateDisplay& display, bool redraw);
// F3.
void toggle_paper_template(console::Console& con, const content::ExerciseSet& set,
                           const content::Position& at, TemplateDisplay& display,
                           const WorkModeRules& rules);
// The rows of the template window, written into its interior (the current
// window, from 2,16): the exercise's lines from `first_line`, or shaded with
// " DELO S PREDLOGO " while the learner works from paper or independently.
void write_template_rows(console::Console& con, const content::ExerciseSet& set,
                         const TemplateDisplay& display, const WorkModeRules& rules,
                         int first_line);
// Clears rows 24 and 25 with the console state kept.
void clear_message_rows(console::Console& con);

}  // namespace drux::session
