#include "session/session_loop.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "guide/code_table.h"
#include "guide/keyboard_guide.h"
#include "platform/cp852_literal.h"
#include "session/dialogs.h"
#include "session/editor.h"
#include "session/engine.h"
#include "session/session_view.h"
#include "session/work_modes.h"
#include "stats/counters.h"
#include "stats/records.h"
#include "stats/statistics_page.h"

namespace drux::session {
namespace {

// The typing line is drawn whole: what was typed, then blanks.
constexpr std::string_view kBlankLine =
    "                                                                             ";
static_assert(kBlankLine.size() == kLineWidth);

// TAB, F4, F9 and F10 leave the exercise; from the fourth stroke on the
// learner has to finish it first.
bool move_locked(Engine& e) {
  if (e.stats.exercise_strokes < kMoveLockStrokes) return false;
  if (e.work_mode != 7) warn_move_locked(e);
  return true;
}

void end_of_exercise(Engine& e) {
  const int choice = stats::close_exercise(e);
  if (choice == keys::kEnter)
    restart_exercise(e);
  else if (choice == 'P')
    ask_exercise_number(e);
}

void with_whole_screen_saved(Engine& e, auto&& body) {
  e.con.save_console_state();
  e.con.push_screen_rect(1, 1, 80, 25);
  body();
  e.con.pop_screen_rect();
  e.con.restore_console_state();
}

// ESC: answers true when the learner confirmed leaving.
bool leave(Engine& e) {
  if (confirm_exit(e) != 27) return false;
  if (e.stats.exercises_done > stats::kSavePromptMinimum) {
    with_whole_screen_saved(e, [&] {
      if (stats::ask_save_statistics(e) == 'S') stats::save_statistics(e, false);
    });
  }
  if (e.work_mode == 7) with_whole_screen_saved(e, [&] { stats::write_product_summary(e); });
  return true;
}

// One key of the loop; answers true when the session is to end.
bool dispatch(Engine& e, int key) {
  auto& con = e.con;
  switch (key) {
    case keys::kEnter:
      submit_line(e);
      if (e.stats.exercise_complete) end_of_exercise(e);
      return false;
    case keys::kEsc: return leave(e);
    case keys::kF1: show_help_page(e); return false;
    case keys::kF2:
      if (e.work_mode == 7) return false;
      if (e.paper_template == 1)
        warn_key_refused(e);
      else
        toggle_template_line(e, 1);
      return false;
    case keys::kF3:
      if (e.work_mode != 7) toggle_paper_template(e);
      return false;
    case keys::kF4:
      if (!move_locked(e)) {
        --e.set.current_exercise;
        restart_exercise(e);
      }
      return false;
    case keys::kF6: stats::show_statistics(e, 0); return false;
    case keys::kF7:
      if (e.work_mode == 7)
        warn_key_refused(e);
      else
        change_work_mode(e);
      return false;
    case keys::kF8:
      con.save_console_state();
      guide::show_code_table(con);
      con.pop_screen_rect();
      con.restore_console_state();
      return false;
    case keys::kF9:
      if (!move_locked(e)) ask_exercise_number(e);
      return false;
    case keys::kF10:
      if (!move_locked(e)) restart_exercise(e);
      return false;
    case keys::kF12:
      with_whole_screen_saved(e, [&] { stats::run_statistics_viewer(e); });
      return false;
    case keys::kTab:
      if (e.set.has_groups()) {
        if (!move_locked(e)) {
          e.set.current_exercise = content::next_group_start(e.set, e.set.current_exercise) - 1;
          restart_exercise(e);
        }
        return false;
      }
      break;  // without lesson groups TAB is an ordinary key
    default: break;
  }
  if (edit_key(e, key)) return false;
  // A key typed on a complete line stands for ENTER, end of exercise included.
  const int complete_before = e.stats.exercise_complete;
  type_character(e, key);
  if (!complete_before && e.stats.exercise_complete) end_of_exercise(e);
  return false;
}

}  // namespace

void run_session(Engine& e, int left, int top, int width, unsigned char attribute, bool save) {
  auto& con = e.con;
  Editor& ed = e.ed;
  ed.line_length = static_cast<int>(ed.typed_line.size());
  ed.cursor_index = ed.line_length;
  con.draw_double_frame(left, top, left + width + 2, top + 2, attribute, save);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(left + width - 6, top + 2);
  con.put_string("Vrivanje");
  con.cursor_show();
  ed.insert_mode = 1;
  for (;;) {
    const std::string_view typed = std::string_view(ed.typed_line).substr(0, kLineWidth);
    con.cursor_hide();
    con.set_window(1, 1, 80, 25);
    con.set_attribute(attribute);
    con.goto_xy(left + 1, top + 1);
    con.put_text(typed);
    con.put_text(kBlankLine.substr(typed.size()));
    show_cursor_column(e, ed.cursor_index + 1);
    con.goto_xy(left + 1 + ed.cursor_index, top + 1);
    con.cursor_show();
    const int key = con.read_key();
    if (dispatch(e, key)) break;
  }
  if (save) con.pop_screen_rect();
  con.cursor_hide();
}

void restart_exercise(Engine& e) {
  auto& con = e.con;
  e.stats.exercise_strokes = 0;
  e.stats.exercise_errors = 0;
  e.ed.typed_line.clear();
  e.ed.line_length = 0;
  e.ed.cursor_index = 0;
  con.cursor_hide();
  guide::draw_keyboard_guide(e);
  clear_message_rows(e);
  con.cursor_show();
}

void ask_exercise_number(Engine& e) {
  auto& con = e.con;
  const auto& set = e.set;
  con.save_console_state();
  con.draw_double_frame(20, 5, 60, 10, 14, true);
  if (e.profile.number_prompt_shows_base)
    con.put_formatted("\r\n VPIŠI ŠTEVILKO VAJE   (od %3d do %3d)\r\n\n"_cp.c_str(),
                      set.exercise_number_base + 1, set.exercise_number_base + set.exercise_count);
  else
    con.put_formatted("\r\n   VPIŠI ŠTEVILKO VAJE  (od 1 do %3d)\r\n\n"_cp.c_str(),
                      set.exercise_count);
  const int end = con.input_line(37, 8, 4, 0x70, true, true);
  con.pop_screen_rect();
  con.restore_console_state();
  if (end == keys::kEsc) return;
  const std::string digits(con.input_buffer().text());
  const auto index = digits.empty()
                         ? std::nullopt
                         : content::exercise_index_from_number(set, std::atol(digits.c_str()));
  if (!index) {
    con.beep();
    return;
  }
  e.set.current_exercise = *index;
  restart_exercise(e);
}

}  // namespace drux::session
