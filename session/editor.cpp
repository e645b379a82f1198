// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/editor.h"

#include <string>

#include "console/attributes.h"
#include "platform/cp852_literal.h"
#include "session/dialogs.h"
#include "session/engine.h"
#include "session/fail_file.h"
#include "session/product_file.h"
#include "session/session_view.h"
#include "stats/counters.h"

namespace drux::session {
namespace {

// Two blank lines pushed in at row 24, the message rows' way of scrolling.
void insert_message_line(console::Console& con) {
  // The window holds only rows 24 and 25, so the scrolling stays within the message rows and the
  // editor on row 22 is untouched.
  con.set_window(1, 24, 80, 25);
  con.insert_line();
}

// Both labels are 11 characters long, so each fully covers the other. The console state is saved
// and restored so that typing continues where it was.
void show_insert_mode(console::Console& con, bool insert_mode) {
  con.save_console_state();
  con.set_window(1, 1, 80, 25);
  con.goto_xy(69, 23);
  con.put_string(insert_mode ? std::string_view("═══Vrivanje"_cp)
                             : std::string_view("Prekrivanje"_cp));
  con.restore_console_state();
}

// The typed line on row 25 under the template on row 24, each column that
// differs from it in reverse.
void show_marked_line(console::Console& con, const std::string& typed,
                      const std::string& expected) {
  con.set_window(1, 1, 80, 25);
  con.goto_xy(1, 24);
  con.put_char(' ');
  // expected is indexed by the length of typed, so it must be at least as long. submit_line
  // ensures this by passing both through padded_line.
  for (std::size_t i = 0; i < typed.size(); ++i) {
    con.set_attribute(typed[i] == expected[i] ? 0x0F : 0x70);
    con.put_text(std::string_view(typed).substr(i, 1));
  }
  con.set_attribute(console::kWhiteOnBlack);
  // The typed line was written on row 24; this push moves it down to row 25 and frees row 24 for
  // the template.
  insert_message_line(con);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(1, 24);
  con.put_char(' ');
  con.put_text(expected);
}

void show_typed_line(console::Console& con, const std::string& typed) {
  // Scrolls before writing, so the previous line moves to row 25 and the new one takes row 24.
  insert_message_line(con);
  con.set_window(1, 1, 80, 25);
  con.goto_xy(1, 24);
  con.put_char(' ');
  con.put_text(typed);
}

// On to the exercise's next line: the marks, the counters, the auxiliary
// line.
void next_template_line(Engine& e) {
  // Advanced first, because both calls below work from the position.
  ++e.position.template_line;
  stats::finish_line(e.con, e.set, e.position, e.stats, true);
  show_template_line(e.con, e.set, e.position, e.display, e.rules());
}

const std::string& current_template(const content::ExerciseSet& set, const content::Position& at) {
  return set.line(at.template_line);
}

}  // namespace

// Answers true for a refused key as well: it is still an editing key and must not be handled as a
// typed character.
bool edit_key(Engine& e, int key) {
  if (permission_of(key) == 0) return false;
  const EditVerdict v = edit_line(e.ed, e.rules(), key);
  if (v.response == EditResponse::forbidden) warn_key_refused(e.con);
  if (v.stroke) {
    stats::count_stroke(e.stats);
    e.tally.note_keystroke(e.con.milliseconds());
  }
  if (v.insert_toggled) show_insert_mode(e.con, e.ed.insert_mode);
  return true;
}

void type_character(Engine& e, int key) {
  const TypeVerdict v = type_into_line(e.ed, e.rules(), current_template(e.set, e.position), key);
  // submit_line counts the stroke and clears the message rows itself, so going on here would count
  // the key twice.
  if (v.response == TypeResponse::submit) {
    submit_line(e);
    return;
  }
  e.con.cursor_hide();
  clear_message_rows(e.con);
  e.con.cursor_show();
  if (v.stroke) stats::count_stroke(e.stats);
  if (v.error) stats::count_errors(e.stats, 1);
  // The tally books the stroke under the character the template expected, not the one typed: s
  // typed for a is a miss for a.
  if (v.judged) {
    const auto expected = static_cast<char>(v.expected);
    if (v.hit)
      e.tally.count_hit(expected, e.con.milliseconds());
    else
      e.tally.count_miss(expected, e.con.milliseconds());
  } else if (v.stroke && e.rules().follows_template) {
    e.tally.note_keystroke(e.con.milliseconds());
  }
  if (v.response == TypeResponse::refused) e.con.beep();
}

// A line that may not be submitted yet only beeps and changes nothing. Otherwise the stroke is
// counted, even when the line is then turned down as a mismatch.
void submit_line(Engine& e) {
  auto& con = e.con;
  const LineVerdict v = judge_line(e.ed, e.rules(), current_template(e.set, e.position));
  if (!v.counts_stroke) {
    con.beep();
    return;
  }
  stats::count_stroke(e.stats);
  if (e.rules().follows_template) e.tally.note_keystroke(e.con.milliseconds());
  // The modes that compare whole lines judge every column of the line.
  if (e.rules().compares_lines && v.response != LineResponse::mismatch)
    e.tally.count_line(current_template(e.set, e.position), e.ed.typed_line);
  clear_message_rows(con);
  // Leaves before empty_line, so the typed text stays in the editor to be corrected, and before
  // the console state is saved, so that save and restore remain paired.
  if (v.response == LineResponse::mismatch) {
    warn_line_mismatch(con);
    return;
  }
  const std::string typed = padded_line(e.ed.typed_line);
  con.save_console_state();
  switch (v.response) {
    case LineResponse::accepted:
      next_template_line(e);
      // Two pushes are needed to empty both message rows; after one, the older text would still
      // stand on row 25.
      insert_message_line(con);
      con.insert_line();
      con.set_window(1, 1, 80, 25);
      con.goto_xy(1, 24);
      con.put_string(" *** OK - PRAVILNO ***");
      break;
    case LineResponse::marked:
      // The template must be read and shown before next_template_line moves the position to
      // another line.
      show_marked_line(con, typed, padded_line(current_template(e.set, e.position)));
      stats::count_errors(e.stats, v.errors);
      if (v.moves_on) next_template_line(e);
      break;
    case LineResponse::product:
      show_typed_line(con, typed);
      // fail_write ends the program, so the session does not go on after a line that could not be
      // stored.
      if (!write_product_line(e.product, e.ed.typed_line)) fail_write(e.con, e.product.name);
      break;
    default: break;
  }
  empty_line(e.ed);
  con.restore_console_state();
}

}  // namespace drux::session
