// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_view.h"

#include <string>

#include "console/console.h"
#include "content/exercise_set.h"

namespace drux::session {

namespace {
// Draws fixed fields of the session screen: a function sets a window and an attribute, writes, and
// in most cases puts the caller's console state back. The shared state is the pair of flags in
// TemplateDisplay, which the two toggles turn over and the drawing functions read.
// toggle_paper_template draws the template through write_template_rows and leaves row 20 to
// toggle_template_line. write_template_rows and show_cursor_column save nothing, so their callers
// must.
const std::string kShade78(78, '\xB0');  // ░

std::uint8_t template_line_colour(console::Console& con, const TemplateDisplay& display) {
  return display.template_line_visible ? con.colours().text : con.colours().work;
}
}  // namespace

void show_exercise_number(console::Console& con, const content::ExerciseSet& set,
                          const content::Position& at) {
  con.save_console_state();
  con.set_window(72, 1, 80, 1);
  con.set_attribute(con.colours().status);
  con.put_number(content::shown_number(set, content::exercise_on_screen(at)), 3);
  con.restore_console_state();
}

void show_work_mode(console::Console& con, WorkMode mode) {
  con.save_console_state();
  con.set_window(79, 1, 80, 1);
  con.set_attribute(con.colours().status);
  con.put_number(number_of(mode), 1);
  con.restore_console_state();
}

void show_cursor_column(console::Console& con, int n) {
  con.goto_xy(76, 21);
  con.put_number(n, 2);
}

void show_template_line(console::Console& con, const content::ExerciseSet& set,
                        const content::Position& at, const TemplateDisplay& display,
                        const WorkModeRules& rules) {
  con.save_console_state();
  // Clearing stops at column 79 to spare the frame's edge in column 80. The window is then one
  // column wider: 78 characters from column 2 end in column 79, and the cursor has column 80 to
  // stand on instead of wrapping.
  con.set_window(2, 20, 79, 20);
  con.set_attribute(template_line_colour(con, display));
  con.clear_window();
  con.set_window(2, 20, 80, 20);
  if (display.template_line_visible && rules.follows_template)
    con.put_text(set.line(at.template_line));
  else
    con.put_string(kShade78);
  con.restore_console_state();
}

void toggle_template_line(console::Console& con, const content::ExerciseSet& set,
                          const content::Position& at, TemplateDisplay& display, bool redraw) {
  display.template_line_visible = !display.template_line_visible;
  if (redraw) con.save_console_state();
  // This window starts at column 1, so the blank written first brings the text to column 2, where
  // show_template_line puts it.
  con.set_window(1, 20, 80, 20);
  con.set_attribute(template_line_colour(con, display));
  con.clear_window();
  con.put_char(' ');
  if (display.template_line_visible)
    con.put_text(set.line(at.template_line));
  else
    con.put_string(kShade78);
  if (redraw) con.restore_console_state();
}

void toggle_paper_template(console::Console& con, const content::ExerciseSet& set,
                           const content::Position& at, TemplateDisplay& display,
                           const WorkModeRules& rules) {
  con.save_console_state();
  display.paper_template = !display.paper_template;
  con.set_attribute(con.colours().work);
  con.set_window(2, 16, 79, 18);
  con.clear_window();
  con.set_window(2, 16, 80, 18);
  write_template_rows(con, set, display, rules, at.template_line - at.line_of_exercise + 1);
  // toggle_template_line turns the auxiliary line over: it ends hidden
  // while the learner works from paper.
  display.template_line_visible = display.paper_template;
  // On leaving paper the flag was just set false, so this call shows the line again, whatever F2
  // had chosen before. `redraw` is false because the state is already saved here.
  toggle_template_line(con, set, at, display, false);
  con.restore_console_state();
}

void write_template_rows(console::Console& con, const content::ExerciseSet& set,
                         const TemplateDisplay& display, const WorkModeRules& rules,
                         int first_line) {
  const int lines = set.lines_per_exercise;
  con.set_attribute(con.colours().work);
  if (display.paper_template || !rules.follows_template) {
    // The window reaches the frame's right edge: each bar ends its own row
    // instead of running on over the edge.
    for (int i = 0; i < lines; ++i) {
      // The break goes between the bars and not after the last, where it would scroll a full
      // window.
      if (i > 0) con.put_string("\r\n");
      con.put_string(kShade78);
    }
    // With three lines this is row 17, the middle of rows 16 to 18. The window and attribute stay
    // changed on return.
    con.set_window(31, 20 - lines, 80, 18);
    con.set_attribute(con.colours().window);
    con.put_string(" DELO S PREDLOGO ");
  } else {
    for (int i = 0; i < lines; ++i) {
      con.goto_xy(1, i + 1);
      con.put_text(set.line(first_line + i));
    }
  }
}

void clear_message_rows(console::Console& con) {
  con.save_console_state();
  con.set_window(1, 24, 80, 25);
  con.clear_window();
  con.restore_console_state();
}

}  // namespace drux::session
