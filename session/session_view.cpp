#include "session/session_view.h"

#include <string>

#include "session/engine.h"

namespace drux::session {

namespace {
const std::string kShade78(78, '\xB0');  // ░
}

void show_exercise_number(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  con.set_window(72, 1, 80, 1);
  con.set_attribute(con.colours().status);
  con.put_number(content::shown_number(e.set, e.set.current_exercise), 3);
  con.restore_console_state();
}

void show_work_mode(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  con.set_window(79, 1, 80, 1);
  con.set_attribute(con.colours().status);
  con.put_number(e.work_mode, 1);
  con.restore_console_state();
}

void show_cursor_column(Engine& e, int n) {
  e.con.goto_xy(76, 21);
  e.con.put_number(n, 2);
}

void show_template_line(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  con.set_window(2, 20, 79, 20);
  con.set_attribute(e.template_line_visible == 1 ? con.colours().text : con.colours().work);
  con.clear_window();
  con.set_window(2, 20, 80, 20);
  const std::string& line = e.exercise_line(e.set.current_line);
  if (e.template_line_visible == 1 && e.work_mode != 7)
    con.put_text(line);
  else
    con.put_string(kShade78);
  e.ed.template_line = line;
  e.ed.template_length =
      e.work_mode == 7 ? kLineWidth : static_cast<int>(e.ed.template_line.size());
  con.restore_console_state();
}

void toggle_template_line(Engine& e, int redraw) {
  auto& con = e.con;
  e.template_line_visible = !e.template_line_visible;
  if (redraw == 1) con.save_console_state();
  con.set_window(1, 20, 80, 20);
  con.set_attribute(e.template_line_visible == 1 ? con.colours().text : con.colours().work);
  con.clear_window();
  con.put_char(' ');
  if (e.template_line_visible == 1)
    con.put_text(e.exercise_line(e.set.current_line));
  else
    con.put_string(kShade78);
  if (redraw == 1) con.restore_console_state();
}

void toggle_paper_template(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  e.paper_template = !e.paper_template;
  con.set_attribute(con.colours().work);
  con.set_window(2, 16, 79, 18);
  con.clear_window();
  con.set_window(2, 16, 80, 18);
  write_template_rows(e, e.set.current_line - e.set.line_of_exercise + 1);
  e.template_line_visible = e.paper_template == 1 ? 1 : 0;
  toggle_template_line(e, 0);
  con.restore_console_state();
}

void write_template_rows(Engine& e, int first_line) {
  auto& con = e.con;
  const int lines = e.set.lines_per_exercise;
  con.set_attribute(con.colours().work);
  if (e.paper_template == 1 || e.work_mode == 7) {
    // The window reaches the frame's right edge: each bar ends its own row
    // instead of running on over the edge.
    for (int i = 0; i < lines; ++i) {
      if (i > 0) con.put_string("\r\n");
      con.put_string(kShade78);
    }
    con.set_window(31, 20 - lines, 80, 18);
    con.set_attribute(con.colours().window);
    con.put_string(" DELO S PREDLOGO ");
  } else {
    for (int i = 0; i < lines; ++i) {
      con.goto_xy(1, i + 1);
      con.put_text(e.exercise_line(first_line + i));
    }
  }
}

void clear_message_rows(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  con.set_window(1, 24, 80, 25);
  con.clear_window();
  con.restore_console_state();
}

}  // namespace drux::session
