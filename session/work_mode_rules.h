// SPDX-License-Identifier: GPL-3.0-or-later
// The seven work modes as one table of rules, read by the line editor, the
// session loop, the view and the keyboard guide.
#pragma once

#include <array>
#include <cstddef>

namespace drux::session {

// The modes by the numbers the learner chooses them with.
enum class WorkMode : int {
  ignore = 1,       // Ignoriraj
  repeat = 2,       // Ponovno
  erase = 3,        // Briši
  edit = 4,         // Uredi
  easy_test = 5,    // Lahek_test
  test = 6,         // Test (zahteven)
  independent = 7,  // Neodvisno
};

inline constexpr int kWorkModes = 7;

constexpr int number_of(WorkMode m) {
  return static_cast<int>(m);
}

// Editing keys a work mode allows.
enum EditPermission : int {
  allow_backspace = 1,
  allow_delete = 2,
  allow_cursor_moves = 4,
  allow_insert_toggle = 8,
  allow_clear_line = 16,
};
inline constexpr int kAllEditing =
    allow_backspace | allow_delete | allow_cursor_moves | allow_insert_toggle | allow_clear_line;

// What is drawn above the template window.
enum class Picture { keyboard, test_banner };

struct WorkModeRules {
  WorkMode mode = WorkMode::ignore;
  // A wrong key is refused with the bell and counted as an error, so the
  // line only ever holds right keys.
  bool refuses_wrong_keys = false;
  // ENTER on a line that differs from its template marks the differing
  // columns and counts each as an error (else a warning asks for a fix).
  bool compares_lines = false;
  // After such a marked line the exercise moves on to its next line.
  bool moves_on_after_mismatch = false;
  // The lines are typed after the exercise's template. Independent work
  // types lines of its own, to the product file, and so: takes no editing
  // key (silently), never submits a complete line by itself but runs to the
  // full width, shades the template window, ignores F2 and F3, refuses F7,
  // locks the moves without a warning, and counts no key for the record.
  bool follows_template = false;
  bool writes_product_file = false;
  Picture picture = Picture::keyboard;
  int edit_permissions = 0;
};

// Each row names only what its mode does; every other rule is off.
inline constexpr std::array<WorkModeRules, kWorkModes> kWorkModeRules{{
    {.mode = WorkMode::ignore, .refuses_wrong_keys = true, .follows_template = true},
    {.mode = WorkMode::repeat, .compares_lines = true, .follows_template = true},
    {.mode = WorkMode::erase, .follows_template = true, .edit_permissions = allow_backspace},
    {.mode = WorkMode::edit, .follows_template = true, .edit_permissions = kAllEditing},
    {.mode = WorkMode::easy_test,
     .refuses_wrong_keys = true,
     .follows_template = true,
     .picture = Picture::test_banner},
    {.mode = WorkMode::test,
     .compares_lines = true,
     .moves_on_after_mismatch = true,
     .follows_template = true,
     .picture = Picture::test_banner},
    {.mode = WorkMode::independent, .writes_product_file = true, .picture = Picture::test_banner},
}};

constexpr bool rules_in_order() {
  for (std::size_t i = 0; i < kWorkModeRules.size(); ++i)
    if (number_of(kWorkModeRules[i].mode) != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(rules_in_order(), "row k of the table holds work mode k + 1");

constexpr const WorkModeRules& rules_of(WorkMode m) {
  return kWorkModeRules[static_cast<std::size_t>(number_of(m) - 1)];
}

// The mode a learner's digit names, if any.
constexpr bool is_work_mode_number(int n) {
  return n >= 1 && n <= kWorkModes;
}

}  // namespace drux::session
