// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/keyboard_guide.h"

#include <string>

#include "content/exercise_set.h"
#include "guide/code_table.h"
#include "guide/guide_stages.h"
#include "guide/progress_page.h"
#include "platform/cp852_literal.h"
#include "session/engine.h"
#include "session/session_view.h"
#include "stats/counters.h"

namespace drux::guide {

namespace {

// The template window with the exercise's lines, or shaded when the learner
// works from paper (or must, in work mode 7).
void draw_template_window(console::Console& con, content::ExerciseSet& set,
                          const session::TemplateDisplay& display,
                          const session::WorkModeRules& rules) {
  const int lines = set.lines_per_exercise;
  // The frame grows upward from row 19 and leaves one inner row per line: three lines put it on
  // rows 15 to 19, with text on 16 to 18.
  con.draw_single_frame(1, 18 - lines, 80, 19, con.colours().work, false);
  con.set_window(2, 19 - lines, 80, 18);
  content::present_exercise(set);
  session::write_template_rows(con, set, display, rules, set.current_line);
}

}  // namespace

void draw_keyboard_guide(session::Engine& e) {
  auto& con = e.con;
  con.save_console_state();
  draw_template_window(con, e.set, e.display, e.rules());
  // Ends on the row just above the template frame: with three lines it spans rows 2 to 14, which
  // leaves rows 3 to 13 for the picture.
  con.draw_shaded_frame(1, 2, 80, 17 - e.set.lines_per_exercise, con.colours().work, false);
  if (e.rules().picture == session::Picture::keyboard)
    draw_guide_stage(con, guide_stage_of_exercise(e.set, e.profile.group_guide_stages));
  else
    draw_test_banner(con, session::number_of(e.work_mode));
  // The pictures move the window and change the attribute, so the saved state comes back before
  // the calls below write.
  con.restore_console_state();
  session::show_exercise_number(con, e.set);

  e.set.line_of_exercise = 1;
  stats::finish_line(con, e.set, e.stats, false);
  session::show_template_line(con, e.set, e.display, e.rules());
  // The ticks are read last, so the time spent drawing does not count towards the exercise.
  stats::start_exercise_clock(e.stats, con.ticks());
}

const session::Screens& screens() {
  // Static, because the caller gets a reference that must outlive this call; the entries are
  // positional and must follow the member order of Screens.
  static constexpr session::Screens kScreens{
      draw_keyboard_guide,
      [](console::Console& con) {
        show_code_table(con);
        con.pop_screen_rect();
      },
      [](console::Console& con, const stats::Progress& progress, std::string_view practice_keys) {
        return show_progress_page(con, ProgressView{progress, std::string(practice_keys)});
      }};
  return kScreens;
}

int guide_stage_of_exercise(const content::ExerciseSet& set, const std::vector<int>& group_stages) {
  if (!set.has_groups()) return set.current_guide_stage;
  const int group = content::group_of_exercise(set, set.current_exercise);
  const auto& stages = group_stages;
  // Groups count from 1, the list from 0: group 3 reads stages[2]. A group without an entry yields
  // 0, which draw_guide_stage answers with the plain shaded fill.
  if (group < 1 || group > static_cast<int>(stages.size())) return 0;
  return stages[static_cast<std::size_t>(group - 1)];
}

}  // namespace drux::guide
