// SPDX-License-Identifier: GPL-3.0-or-later
// The line editor's rules as functions of plain records: a key in, the line
// changed and a verdict out. The session counts and shows what a verdict
// says; nothing here draws.
#pragma once

#include <string>
#include <string_view>

#include "session/work_mode_rules.h"

namespace drux::session {

struct Editor {
  std::string typed_line;  // at most kLineWidth characters, code page 852
  int cursor_index = 0;    // 0-based index into typed_line
  bool insert_mode = true;
};

// How far a line may go: its template, or the whole width in independent
// work.
int line_limit(const WorkModeRules& rules, std::string_view template_line);

void empty_line(Editor& ed);

// The permission an editing key needs (Backspace, Del, Ctrl+Y and F5, Home,
// End, Left, Right, Ins); 0 for every other key.
int permission_of(int key);

enum class EditResponse {
  done,       // the key did its work (or nothing, at the line's edge)
  ignored,    // independent work takes no editing keys, silently
  forbidden,  // the work mode does not allow the key: a warning box
};

struct EditVerdict {
  EditResponse response = EditResponse::done;
  bool stroke = false;
  bool insert_toggled = false;
};

// An editing key (permission_of(key) != 0) on the line.
EditVerdict edit_line(Editor& ed, const WorkModeRules& rules, int key);

enum class TypeResponse {
  entered,  // the character went into the line
  refused,  // the bell, nothing entered (an error when `error`)
  submit,   // the line is complete: the key stands for ENTER
};

struct TypeVerdict {
  TypeResponse response = TypeResponse::entered;
  bool stroke = false;
  bool error = false;
  // The template's character where the key went, and whether the key was
  // that character; not in independent work, nor where whole lines are
  // judged on ENTER.
  bool judged = false;
  unsigned char expected = 0;
  bool hit = false;
};

// A key that is neither a command nor an editing key, typed on the line.
TypeVerdict type_into_line(Editor& ed, const WorkModeRules& rules, std::string_view template_line,
                           int key);

enum class LineResponse {
  too_short,  // the bell: the line is not as long as its template
  accepted,   // " *** OK - PRAVILNO ***", on to the next line
  marked,     // the differing columns are marked and counted as errors
  product,    // independent work: the line goes to the product file
  mismatch,   // a warning: the learner mends the line in the editor
};

struct LineVerdict {
  LineResponse response = LineResponse::accepted;
  int errors = 0;             // differing columns of a marked line
  bool moves_on = false;      // the exercise goes on to its next line
  bool counts_stroke = true;  // ENTER is a stroke unless the line was short
};

// ENTER on the line; the line is compared as both sides are shown, padded
// with blanks to the line width.
LineVerdict judge_line(const Editor& ed, const WorkModeRules& rules,
                       std::string_view template_line);

// A line padded with blanks (or cut) to the line width.
std::string padded_line(std::string_view s);

}  // namespace drux::session
