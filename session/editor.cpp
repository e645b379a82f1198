#include "session/editor.h"

#include <string>

#include "console/keys.h"
#include "platform/cp852_literal.h"
#include "session/dialogs.h"
#include "session/engine.h"
#include "session/session_view.h"
#include "stats/counters.h"
#include "stats/records.h"

namespace drux::session {
namespace {

// No exercise asks for a keyboard state (Caps Lock and the like).
bool keyboard_conditions_unmet(const Engine&) {
  return false;
}

std::string padded(const std::string& s) {
  std::string p = s.substr(0, kLineWidth);
  p.resize(kLineWidth, ' ');
  return p;
}

void set_line_length(Editor& ed, int n) {
  ed.line_length = n;
  ed.typed_line.resize(static_cast<std::size_t>(n));
}

void empty_line(Editor& ed) {
  set_line_length(ed, 0);
  ed.cursor_index = 0;
}

int permission_of(int key) {
  switch (key) {
    case keys::kBackspace: return allow_backspace;
    case keys::kDel: return allow_delete;
    case keys::kCtrlY:
    case keys::kF5: return allow_clear_line;
    case keys::kHome:
    case keys::kEnd:
    case keys::kLeft:
    case keys::kRight: return allow_cursor_moves;
    case keys::kIns: return allow_insert_toggle;
    default: return 0;
  }
}

// Two blank lines pushed in at row 24, the message rows' way of scrolling.
void insert_message_line(Engine& e) {
  e.con.set_window(1, 24, 80, 25);
  e.con.insert_line();
}

}  // namespace

bool edit_key(Engine& e, int key) {
  const int permission = permission_of(key);
  if (permission == 0) return false;
  if (e.work_mode == 7) return true;  // ignored, silently
  if ((e.edit_permissions & permission) == 0) {
    warn_key_refused(e);
    return true;
  }
  Editor& ed = e.ed;
  switch (key) {
    case keys::kBackspace:
      stats::count_stroke(e);
      if (ed.cursor_index > 0) {
        ed.typed_line.erase(static_cast<std::size_t>(ed.cursor_index - 1), 1);
        --ed.cursor_index;
        --ed.line_length;
      }
      break;
    case keys::kDel:
      stats::count_stroke(e);
      if (ed.cursor_index < ed.line_length) {
        ed.typed_line.erase(static_cast<std::size_t>(ed.cursor_index), 1);
        --ed.line_length;
      }
      break;
    case keys::kCtrlY:
    case keys::kF5:
      empty_line(ed);
      stats::count_stroke(e);
      break;
    case keys::kHome:
      ed.cursor_index = 0;
      stats::count_stroke(e);
      break;
    case keys::kEnd:
      ed.cursor_index = ed.line_length;
      stats::count_stroke(e);
      break;
    case keys::kLeft:
      if (ed.cursor_index > 0) {
        --ed.cursor_index;
        stats::count_stroke(e);
      }
      break;
    case keys::kRight:
      if (ed.cursor_index < ed.line_length) {
        ++ed.cursor_index;
        stats::count_stroke(e);
      }
      break;
    case keys::kIns:
      stats::count_stroke(e);
      ed.insert_mode = !ed.insert_mode;
      e.con.save_console_state();
      e.con.set_window(1, 1, 80, 25);
      e.con.goto_xy(69, 23);
      e.con.put_string(ed.insert_mode ? std::string_view("═══Vrivanje"_cp)
                                      : std::string_view("Prekrivanje"_cp));
      e.con.restore_console_state();
      break;
  }
  return true;
}

void type_character(Engine& e, int key) {
  Editor& ed = e.ed;
  if (e.work_mode != 7 && ((ed.insert_mode == 1 && ed.line_length >= ed.template_length) ||
                           (ed.insert_mode == 0 && ed.cursor_index == ed.template_length))) {
    submit_line(e);
    return;
  }
  e.con.cursor_hide();
  clear_message_rows(e);
  e.con.cursor_show();
  if (key < 32 || key > 255) {
    e.con.beep();
    return;
  }
  if (ed.line_length >= kLineWidth && (ed.cursor_index >= kLineWidth || ed.insert_mode == 1)) {
    e.con.beep();
    return;
  }
  if (keyboard_conditions_unmet(e)) {
    warn_conditions_unmet(e);
    return;
  }
  if (!(ed.insert_mode == 0 && ed.cursor_index < ed.template_length) &&
      ed.line_length >= ed.template_length) {
    e.con.beep();
    return;
  }
  stats::count_stroke(e);
  if (e.work_mode == 1 || e.work_mode == 5) {
    const auto next = static_cast<std::size_t>(ed.line_length);
    const char expected = next < ed.template_line.size() ? ed.template_line[next] : ' ';
    if (static_cast<unsigned char>(expected) != key) {
      stats::count_errors(e, 1);
      e.con.beep();
      return;
    }
  }
  const char ch = static_cast<char>(key);
  if (ed.insert_mode == 1) {
    ed.typed_line.insert(static_cast<std::size_t>(ed.cursor_index), 1, ch);
    ++ed.line_length;
  } else {
    if (ed.cursor_index >= ed.line_length) set_line_length(ed, ed.line_length + 1);
    ed.typed_line[static_cast<std::size_t>(ed.cursor_index)] = ch;
  }
  ++ed.cursor_index;
}

void submit_line(Engine& e) {
  Editor& ed = e.ed;
  auto& con = e.con;
  if (ed.line_length < ed.template_length && e.work_mode != 7) {
    con.beep();
    return;
  }
  stats::count_stroke(e);
  clear_message_rows(e);
  const std::string expected = padded(e.exercise_line(e.set.current_line));
  const std::string typed = padded(ed.typed_line);
  con.save_console_state();
  if (typed == expected) {
    ++e.set.current_line;
    stats::finish_line(e, 1);
    show_template_line(e);
    insert_message_line(e);
    con.insert_line();
    con.set_window(1, 1, 80, 25);
    con.goto_xy(1, 24);
    con.put_string(" *** OK - PRAVILNO ***");
    empty_line(ed);
  } else if (e.work_mode == 2 || e.work_mode == 6) {
    con.set_window(1, 1, 80, 25);
    con.goto_xy(1, 24);
    con.put_char(' ');
    int differing = 0;
    for (int i = 0; i < kLineWidth; ++i) {
      const bool same = typed[static_cast<std::size_t>(i)] == expected[static_cast<std::size_t>(i)];
      if (!same) ++differing;
      con.set_attribute(same ? 0x0F : 0x70);
      con.put_text(std::string_view(typed).substr(static_cast<std::size_t>(i), 1));
    }
    stats::count_errors(e, differing);
    con.set_attribute(0x0F);
    insert_message_line(e);
    con.set_window(1, 1, 80, 25);
    con.goto_xy(1, 24);
    con.put_char(' ');
    con.put_text(expected);
    if (e.work_mode == 6) {
      ++e.set.current_line;
      stats::finish_line(e, 1);
      show_template_line(e);
    }
    empty_line(ed);
  } else if (e.work_mode == 7) {
    insert_message_line(e);
    con.set_window(1, 1, 80, 25);
    con.goto_xy(1, 24);
    con.put_char(' ');
    con.put_text(typed);
    stats::write_product_line(e);
    empty_line(ed);
  } else {
    con.restore_console_state();
    warn_line_mismatch(e);
    return;
  }
  con.restore_console_state();
}

}  // namespace drux::session
