// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/exercise_screen.h"

#include <string>
#include <string_view>

#include "content/exercise_set.h"
#include "guide/guide_stages.h"
#include "guide/keyboard_guide.h"
#include "guide/progress_page.h"
#include "platform/cp852_literal.h"
#include "session/engine.h"
#include "session/session_view.h"
#include "stats/counters.h"

namespace drux::session {
namespace {

// The template window with the exercise's lines, or shaded when the learner
// works from paper (or must, in work mode 7).
void draw_template_window(console::Console& con, const content::ExerciseSet& set,
                          const content::Position& at, const TemplateDisplay& display,
                          const WorkModeRules& rules) {
  // The bottom edge is fixed at row 19 and the frame grows upwards. With 10 lines it spans rows 8
  // to 19, and the window inside it has rows 9 to 18, one for each line.
  const int lines = set.lines_per_exercise;
  con.draw_single_frame(1, 18 - lines, 80, 19, con.colours().work, false);
  con.set_window(2, 19 - lines, 80, 18);
  write_template_rows(con, set, display, rules, at.template_line);
}

}  // namespace

// Saves and restores the console state, so the window, colour and cursor in use before are not
// disturbed.
void show_practice_keys(console::Console& con, std::string_view keys) {
  const std::string text = std::string(" Vaja za šibke tipke: "_cp) + guide::key_list(keys);
  con.save_console_state();
  con.set_window(1, 25, 80, 25);
  con.set_attribute(con.colours().help_heading);
  con.goto_xy(1, 1);
  con.put_text(text);
  con.restore_console_state();
}

void show_exercise_screen(Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  draw_template_window(con, e.set, e.position, e.display, e.rules());
  // Ends on the row above the template frame: with 10 lines this one covers rows 2 to 7 and the
  // template frame starts at row 8.
  con.draw_shaded_frame(1, 2, 80, 17 - e.set.lines_per_exercise, con.colours().work, false);
  if (e.rules().picture == Picture::keyboard)
    guide::draw_guide_stage(con, guide::guide_stage_of_exercise(e.set, e.position.exercise,
                                                                e.profile.group_guide_stages));
  else
    guide::draw_test_banner(con, number_of(e.work_mode));
  con.restore_console_state();
  show_exercise_number(con, e.set, e.position);

  // Set back before the line mark and the template line are drawn, as both calls take the
  // position.
  e.position.line_of_exercise = 1;
  stats::finish_line(con, e.set, e.position, e.stats, false);
  show_template_line(con, e.set, e.position, e.display, e.rules());
  // Started last, so the time spent drawing is not charged to the learner.
  stats::start_exercise_clock(e.stats, con.ticks());
}

}  // namespace drux::session
