// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session_loop.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/attributes.h"
#include "guide/code_table.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "session/dialogs.h"
#include "session/editor.h"
#include "session/engine.h"
#include "session/exercise_screen.h"
#include "session/fail_file.h"
#include "session/learner_record.h"
#include "session/practice.h"
#include "session/product_file.h"
#include "session/session_view.h"
#include "session/statistics.h"
#include "session/work_modes.h"
#include "stats/counters.h"
#include "stats/statistics_page.h"
#include "viewer/viewer.h"

namespace drux::session {
namespace {

// The typing line is drawn whole: what was typed, then blanks.
constexpr std::string_view kBlankLine =
    "                                                                             ";
// run_session blanks the rest of the row with kBlankLine.substr(typed.size()). A shorter literal
// would leave old characters standing or make substr throw; a longer one would draw into the
// frame.
static_assert(kBlankLine.size() == kLineWidth);

}  // namespace

// Gives the warning itself, so callers need only stay put on true. In independent work the move is
// blocked without a message.
bool move_locked(console::Console& con, const stats::SessionStats& s, const WorkModeRules& rules) {
  if (s.exercise_strokes < kMoveLockStrokes) return false;
  if (rules.follows_template) warn_move_locked(con);
  return true;
}

namespace {

void end_of_exercise(Engine& e) {
  const bool told = record_completed_exercise(e);
  const int choice = stats::close_exercise(statistics_page(e));
  // Cleared here as well as in present_exercise, because a choice other than ENTER or P presents
  // nothing new outside a practice.
  empty_line(e.ed);
  e.tally.clear();
  if (e.position.practising) {
    // Whatever the choice, back to the exercise the practice stood in for.
    return_from_practice(e);
    // The number is asked only after the return: the kept lines are put back at
    // e.position.exercise, and a move made first would write them over another exercise.
    if (choice == 'P') ask_exercise_number(e);
  } else if (choice == keys::kEnter) {
    go_on_to_next_exercise(e);
  } else if (choice == 'P') {
    ask_exercise_number(e);
  }
  // Comes last because present_exercise redraws the screen and clears the message rows, which
  // could wipe an earlier message.
  if (!told) tell_history_failure(e);
}

// State first, then screen, and undone in the reverse order. The body must leave the stack of
// saved rectangles as it found it, or the pop restores the wrong one.
void with_whole_screen_saved(console::Console& con, auto&& body) {
  con.save_console_state();
  con.push_screen_rect(1, 1, 80, 25);
  body();
  con.pop_screen_rect();
  con.restore_console_state();
}

// TAB: the first exercise of the next lesson group.
void next_group(Engine& e) {
  present_exercise(e, content::next_group_start(e.set, e.position.exercise));
}

// F4, F9, F10 and TAB move on from the exercise on screen; from a practice
// exercise they lead back to the exercise it stood in for.
void leave_exercise(Engine& e, void (*move)(Engine&)) {
  // The move asked for is dropped during a practice: TAB in a practice standing in for exercise 12
  // shows exercise 12 again, not the next group.
  if (e.position.practising)
    return_from_practice(e);
  else
    move(e);
}

// ESC: answers true when the learner confirmed leaving.
bool leave(Engine& e) {
  if (!confirm_exit(e.con)) return false;
  if (e.stats.exercises_done > stats::kSavePromptMinimum) {
    with_whole_screen_saved(e.con, [&] {
      if (stats::ask_save_statistics(e.con) == 'S') save_statistics(e, false);
    });
  }
  // Independent of the answer about the statistics: the product file gets its summary and is
  // closed on each confirmed exit in a mode that writes one.
  if (e.rules().writes_product_file)
    with_whole_screen_saved(e.con, [&] {
      // fail_write does not return, so after a failed summary the program ends here and the saved
      // screen is not put back.
      if (!write_product_summary(e.product, e.stats, e.con.ticks()))
        fail_write(e.con, e.product.name);
    });
  return true;
}

// One key of the loop; answers true when the session is to end.
bool dispatch(Engine& e, int key) {
  auto& con = e.con;
  // Commands are tried first, then editing keys, then plain characters. ESC is the one key that
  // can end the session; the other cases answer false even when they refuse the key.
  switch (key) {
    case keys::kEnter:
      submit_line(e);
      if (e.stats.exercise_complete) end_of_exercise(e);
      return false;
    case keys::kEsc: return leave(e);
    case keys::kF1:
      show_help_page(con, e.rules().edit_permissions, e.profile.help_f12_line, e.set.has_groups());
      return false;
    case keys::kF2:
      if (!e.rules().follows_template) return false;
      if (e.display.paper_template)
        warn_key_refused(con);
      else
        toggle_template_line(con, e.set, e.position, e.display, true);
      return false;
    case keys::kF3:
      if (e.rules().follows_template)
        toggle_paper_template(con, e.set, e.position, e.display, e.rules());
      return false;
    case keys::kF4:
      if (!move_locked(con, e.stats, e.rules())) leave_exercise(e, repeat_exercise);
      return false;
    case keys::kF6: stats::show_statistics(statistics_page(e), false); return false;
    case keys::kF7:
      if (!e.rules().follows_template)
        warn_key_refused(con);
      else
        change_work_mode(e);
      return false;
    case keys::kF8:
      con.save_console_state();
      guide::show_code_table(con);
      // This pop has no push beside it: it counts on show_code_table having saved the screen under
      // the table.
      con.pop_screen_rect();
      con.restore_console_state();
      return false;
    case keys::kF9:
      if (!move_locked(con, e.stats, e.rules())) leave_exercise(e, ask_exercise_number);
      return false;
    case keys::kF10:
      if (!move_locked(con, e.stats, e.rules())) leave_exercise(e, go_on_to_next_exercise);
      return false;
    case keys::kF11:
    case keys::kAltN: show_progress(e); return false;
    case keys::kF12:
      with_whole_screen_saved(e.con, [&] {
        viewer::run_statistics_viewer(con, e.drives, e.profile.stats.statistics_file,
                                      e.viewer_program);
      });
      return false;
    case keys::kTab:
      if (e.set.has_groups()) {
        if (!move_locked(con, e.stats, e.rules())) leave_exercise(e, next_group);
        // Returns even when the move was locked, so that with lesson groups TAB never reaches the
        // typing line.
        return false;
      }
      break;  // without lesson groups TAB is an ordinary key
    default: break;
  }
  if (edit_key(e, key)) return false;
  // A key typed on a complete line stands for ENTER, end of exercise included.
  const bool complete_before = e.stats.exercise_complete;
  type_character(e, key);
  // Only the change to complete counts. Without the earlier value, a key typed while the exercise
  // is already complete would record it a second time.
  if (!complete_before && e.stats.exercise_complete) end_of_exercise(e);
  return false;
}

}  // namespace

void run_session(Engine& e, int left, int top, int width, unsigned char attribute, bool save) {
  auto& con = e.con;
  Editor& ed = e.ed;
  ed.cursor_index = static_cast<int>(ed.typed_line.size());
  // The two extra columns leave room for the cursor after a full line. With left 1 and width 77
  // the right border is at 80, the text fills 2 to 78, and a cursor index of 77 lands on 79.
  con.draw_double_frame(left, top, left + width + 2, top + 2, attribute, save);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(left + width - 6, top + 2);
  con.put_string("Vrivanje");
  con.cursor_show();
  // Set to agree with the "Vrivanje" label just drawn on the frame, whatever mode the editor was
  // in before.
  ed.insert_mode = true;
  for (;;) {
    const std::string_view typed = std::string_view(ed.typed_line).substr(0, kLineWidth);
    con.cursor_hide();
    // Window, attribute and position are set anew on each pass, since the key just handled may
    // have drawn a page or a message with others.
    con.set_window(1, 1, 80, 25);
    con.set_attribute(attribute);
    con.goto_xy(left + 1, top + 1);
    con.put_text(typed);
    con.put_text(kBlankLine.substr(typed.size()));
    show_cursor_column(con, ed.cursor_index + 1);
    con.goto_xy(left + 1 + ed.cursor_index, top + 1);
    con.cursor_show();
    const int key = con.read_key();
    if (dispatch(e, key)) break;
  }
  // Balances the rectangle draw_double_frame was asked to keep; popping without `save` would take
  // one that belongs to someone else.
  if (save) con.pop_screen_rect();
  con.cursor_hide();
}

void present_exercise(Engine& e, int number) {
  auto& con = e.con;
  // Counters, tally and typed line are cleared before the screen is drawn, so it shows the new
  // exercise from zero, with its time running from this tick.
  stats::restart_exercise_counters(e.stats, con.ticks());
  e.tally.clear();
  empty_line(e.ed);
  con.cursor_hide();
  content::move_to_exercise(e.set, e.position, number);
  show_exercise_screen(e);
  clear_message_rows(con);
  // Has to follow clear_message_rows, which could otherwise wipe the keys again.
  if (e.position.practising) show_practice_keys(con, e.practice_keys);
  con.cursor_show();
}

void go_on_to_next_exercise(Engine& e) {
  // The number is passed on unchecked, even from the last exercise; what happens there is up to
  // move_to_exercise.
  present_exercise(e, e.position.exercise + 1);
}

void repeat_exercise(Engine& e) {
  present_exercise(e, e.position.exercise);
}

void ask_exercise_number(Engine& e) {
  auto& con = e.con;
  const auto& set = e.set;
  con.save_console_state();
  con.draw_double_frame(20, 5, 60, 10, console::kYellowOnBlack, true);
  if (e.profile.number_prompt_shows_base)
    con.put_formatted("\r\n VPIŠI ŠTEVILKO VAJE   (od %3d do %3d)\r\n\n"_cp.c_str(),
                      set.exercise_number_base + 1, set.exercise_number_base + set.exercise_count);
  else
    con.put_formatted("\r\n   VPIŠI ŠTEVILKO VAJE  (od 1 do %3d)\r\n\n"_cp.c_str(),
                      set.exercise_count);
  const int end = con.input_line(37, 8, 4, console::kBlackOnGrey, true, true);
  con.pop_screen_rect();
  con.restore_console_state();
  // ESC leaves the exercise on screen as it was, with its counters and typed line, because only
  // present_exercise resets them.
  if (end == keys::kEsc) return;
  const std::string digits(con.input_buffer().text());
  // The learner types the number as shown: with a base of 200, 201 means exercise 1. An empty
  // entry, or a number the set does not have, ends in the bell and no move.
  const auto number = digits.empty()
                          ? std::nullopt
                          : content::exercise_from_shown_number(set, std::atol(digits.c_str()));
  if (!number) {
    con.beep();
    return;
  }
  present_exercise(e, *number);
}

}  // namespace drux::session
