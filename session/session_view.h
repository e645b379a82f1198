// The fixed fields of the session screen: the status line figures, the
// auxiliary line above the editor and the two display toggles.
#pragma once

namespace drux::session {

struct Engine;

void show_exercise_number(Engine& e);
void show_work_mode(Engine& e);
void show_cursor_column(Engine& e, int n);
void show_template_line(Engine& e);
void toggle_template_line(Engine& e, int redraw);
void toggle_paper_template(Engine& e);
// The rows of the template window, written into its interior (the current
// window, from 2,16): the exercise's lines from `first_line`, or shaded with
// " DELO S PREDLOGO " while the learner works from paper or in work mode 7.
void write_template_rows(Engine& e, int first_line);
// Clears rows 24 and 25 with the console state kept.
void clear_message_rows(Engine& e);

}  // namespace drux::session
