// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/line_editor.h"

#include "content/exercise_set.h"
#include "platform/keys.h"

namespace drux::session {
namespace {

using content::kLineWidth;

int length_of(const Editor& ed) {
  return static_cast<int>(ed.typed_line.size());
}

}  // namespace

int line_limit(const WorkModeRules& rules, std::string_view template_line) {
  return rules.follows_template ? static_cast<int>(template_line.size()) : kLineWidth;
}

// Text and cursor are reset together, since a cursor left beyond the end of the line would break
// the next insert or erase. The insert mode stays as the learner set it.
void empty_line(Editor& ed) {
  ed.typed_line.clear();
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

EditVerdict edit_line(Editor& ed, const WorkModeRules& rules, int key) {
  EditVerdict v;
  // Tested before the permissions, so independent work drops an editing key without the warning
  // box that `forbidden` leads to.
  if (!rules.follows_template) {
    v.response = EditResponse::ignored;
    return v;
  }
  // A key that permission_of does not know has permission 0 and would end up forbidden here, so
  // callers must sort such keys out first.
  if ((rules.edit_permissions & permission_of(key)) == 0) {
    v.response = EditResponse::forbidden;
    return v;
  }
  const auto cursor = static_cast<std::size_t>(ed.cursor_index);
  switch (key) {
    case keys::kBackspace:
      v.stroke = true;
      // With "abc" and the cursor at 2, the 'b' goes and the cursor moves to 1. At the left edge
      // nothing is erased, yet the stroke counts, unlike a Left key pressed there.
      if (ed.cursor_index > 0) {
        ed.typed_line.erase(cursor - 1, 1);
        --ed.cursor_index;
      }
      break;
    case keys::kDel:
      v.stroke = true;
      if (ed.cursor_index < length_of(ed)) ed.typed_line.erase(cursor, 1);
      break;
    case keys::kCtrlY:
    case keys::kF5:
      empty_line(ed);
      v.stroke = true;
      break;
    case keys::kHome:
      ed.cursor_index = 0;
      v.stroke = true;
      break;
    case keys::kEnd:
      ed.cursor_index = length_of(ed);
      v.stroke = true;
      break;
    case keys::kLeft:
      // A move against the line's edge is no stroke.
      if (ed.cursor_index > 0) {
        --ed.cursor_index;
        v.stroke = true;
      }
      break;
    case keys::kRight:
      if (ed.cursor_index < length_of(ed)) {
        ++ed.cursor_index;
        v.stroke = true;
      }
      break;
    case keys::kIns:
      v.stroke = true;
      ed.insert_mode = !ed.insert_mode;
      v.insert_toggled = true;
      break;
  }
  return v;
}

TypeVerdict type_into_line(Editor& ed, const WorkModeRules& rules, std::string_view template_line,
                           int key) {
  TypeVerdict v;
  const int limit = line_limit(rules, template_line);
  const int length = length_of(ed);
  // Insert mode goes by the line's length, overwriting by the cursor. With a template of 40
  // characters all typed and the cursor at 5, a key submits in insert mode but overwrites column 5
  // otherwise. The submitting key is neither entered nor counted as a stroke here.
  if (rules.follows_template &&
      ((ed.insert_mode && length >= limit) || (!ed.insert_mode && ed.cursor_index == limit))) {
    v.response = TypeResponse::submit;
    return v;
  }
  // Set ahead of the checks, so each early return below carries the refusal, with no stroke
  // counted until the key has passed them all.
  v.response = TypeResponse::refused;
  if (key < 32 || key > 255) return v;
  if (length >= kLineWidth && (ed.cursor_index >= kLineWidth || ed.insert_mode)) return v;
  // Overwriting inside the template's length is always room; otherwise the
  // line must be shorter than its template.
  if (!(!ed.insert_mode && ed.cursor_index < limit) && length >= limit) return v;
  v.stroke = true;
  if (rules.follows_template && !rules.compares_lines) {
    // Right keys go where the line ends in the modes that refuse wrong
    // ones; elsewhere the key is measured where the cursor puts it. The
    // modes that compare whole lines judge on ENTER instead.
    const auto at = static_cast<std::size_t>(rules.refuses_wrong_keys ? length : ed.cursor_index);
    v.judged = true;
    // Past the template's end a blank is expected. The cast matters for letters above 127: where
    // char is signed they would be negative and never equal `key`.
    v.expected = static_cast<unsigned char>(at < template_line.size() ? template_line[at] : ' ');
    v.hit = v.expected == key;
    // If 'a' is expected and 's' comes, the verdict is refused with both stroke and error set, and
    // the line is unchanged. In the other judged modes the wrong character goes in with `hit`
    // false and `error` false.
    if (rules.refuses_wrong_keys && !v.hit) {
      v.error = true;
      return v;
    }
  }
  const char ch = static_cast<char>(key);
  const auto cursor = static_cast<std::size_t>(ed.cursor_index);
  if (ed.insert_mode)
    ed.typed_line.insert(cursor, 1, ch);
  else if (ed.cursor_index >= length)
    ed.typed_line.push_back(ch);
  else
    ed.typed_line[cursor] = ch;
  ++ed.cursor_index;
  v.response = TypeResponse::entered;
  return v;
}

std::string padded_line(std::string_view s) {
  std::string p(s.substr(0, kLineWidth));
  p.resize(kLineWidth, ' ');
  return p;
}

LineVerdict judge_line(const Editor& ed, const WorkModeRules& rules,
                       std::string_view template_line) {
  LineVerdict v;
  // A short line is sent back before any comparison, so it gains no errors and its ENTER is no
  // stroke. Independent work has no length to reach and skips this test.
  if (length_of(ed) < line_limit(rules, template_line) && rules.follows_template) {
    v.response = LineResponse::too_short;
    v.counts_stroke = false;
    return v;
  }
  const std::string expected = padded_line(template_line);
  const std::string typed = padded_line(ed.typed_line);
  if (typed == expected) {
    v.response = LineResponse::accepted;
    v.moves_on = true;
  } else if (rules.compares_lines) {
    v.response = LineResponse::marked;
    // Columns are compared one by one, without looking for shifted text: "asfd" against "asdf"
    // gives 2 errors, and one character left out can make every later column differ.
    for (int i = 0; i < kLineWidth; ++i)
      if (typed[static_cast<std::size_t>(i)] != expected[static_cast<std::size_t>(i)]) ++v.errors;
    v.moves_on = rules.moves_on_after_mismatch;
  } else if (rules.writes_product_file) {
    v.response = LineResponse::product;
  } else {
    v.response = LineResponse::mismatch;
  }
  return v;
}

}  // namespace drux::session
