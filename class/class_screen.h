// SPDX-License-Identifier: GPL-3.0-or-later
// The class on one screen: a row per learner, the class row, and the notes
// of what could not be read; the teacher moves, sorts, and opens a
// learner's progress page or the class keyboard.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "class/class_table.h"
#include "platform/backend.h"
#include "stats/class_summary.h"
#include "stats/progress_view.h"

namespace drux::console {
class Console;
}

namespace drux::classroom {

// Learner rows on the screen at once.
inline constexpr int kVisibleRows = 16;

struct ScreenState {
  std::vector<std::size_t> order;  // learners as listed
  Column sort = Column::name;
  bool ascending = true;
  Column column = Column::name;  // under the cursor
  int row = 0;                   // the cursor's place in `order`
  int top = 0;                   // the first listed on screen
};

// The notes under the table, code page 852: no record, rows skipped (how
// many and the first places), folders not read, possible duplicates
// (those of the learner under the cursor first). `roots` shortens the
// paths.
std::vector<std::string> screen_notes(const stats::ClassSummary& summary,
                                      const std::vector<std::filesystem::path>& roots,
                                      const ScreenState& state);

void draw_class_screen(console::Console& con, const stats::ClassSummary& summary,
                       const std::vector<std::filesystem::path>& roots, const ScreenState& state);

// Answers a key: true when it leaves the screen (ESC, F10). The error
// target is the coach's, for the learner's page.
bool handle_key(console::Console& con, const stats::ClassSummary& summary, ScreenState& state,
                int key, double error_target);

// The learner's progress page, as F11 draws it for them (see
// session::progress_view_of), until a key.
void show_learner_page(console::Console& con, const stats::LearnerSummary& learner,
                       double error_target);

// The screen until the teacher leaves it.
void run_class_screen(console::Console& con, const stats::ClassSummary& summary,
                      const std::vector<std::filesystem::path>& roots, double error_target);

// The class keyboard: every learner's keys together, drawn as a learner's
// progress page draws the keyboard.
stats::ProgressView class_keyboard_view(const stats::ClassSummary& summary);

}  // namespace drux::classroom
