// SPDX-License-Identifier: GPL-3.0-or-later
#include "class/class_screen.h"

#include <algorithm>
#include <cstdio>

#include "console/attributes.h"
#include "console/console.h"
#include "content/counted.h"
#include "content/exercise_set.h"
#include "guide/progress_page.h"
#include "platform/cp852.h"
#include "platform/cp852_literal.h"
#include "platform/keys.h"
#include "programs/profiles.h"
#include "session/engine.h"
#include "session/learner_record.h"
#include "stats/progress_view.h"

namespace drux::classroom {
namespace {

using console::Console;

// Draws the class table on an 80 by 25 text screen and answers the teacher's keys.
// run_class_screen fills the state with the learners sorted by name, then loops: draw_class_screen
// paints everything from the summary and the state, and handle_key changes the state or opens a
// progress page. The summary stays constant and the state holds just positions, sorting and
// learner indexes, so each pass can redraw from nothing. Text for the console is code page 852,
// one byte a cell, which is why byte counts serve as widths here.
constexpr int kHeadingTop = 2;
constexpr int kFirstRow = 4;
constexpr int kClassRowAt = kFirstRow + kVisibleRows;  // 20
constexpr int kRuleRow = kClassRowAt + 1;
constexpr int kFirstNoteRow = kRuleRow + 1;
constexpr int kNoteRows = 3;
constexpr int kPromptRow = 25;
// Learners take rows 4 to 19, the class row 20, the rule 21 and the notes 22 to 24. Changing
// kVisibleRows or kNoteRows alone stops the build here, before notes could run into the prompt.
static_assert(kFirstNoteRow + kNoteRows == kPromptRow);

constexpr std::uint8_t kFrameAttribute = console::kWhiteOnBlack;
constexpr std::uint8_t kTitleAttribute = console::kBlackOnGrey;
constexpr std::uint8_t kCursorAttribute = console::kBlackOnGrey;
constexpr std::uint8_t kMissingAttribute = 0x0C;  // the target not met: as the error bars

// A code page 852 literal as a string of its own, made by a call: clang
// must not fold it into a constant (clang 14 crashes on some).
std::string text_of(std::string_view literal) {
  return std::string(literal);
}

void put_at(Console& con, int column, int row, std::uint8_t attribute, std::string_view text) {
  // The whole screen is made the window first, so that column and row count from its top left
  // corner whatever window was set before. The attribute and the position stay set afterwards, and
  // draw_frame relies on that to go on writing.
  con.set_window(1, 1, 80, 25);
  con.set_attribute(attribute);
  con.goto_xy(column, row);
  con.put_string(text);
}

// The pages' frame round the screen, with a rule above the notes.
void draw_frame(Console& con) {
  guide::draw_screen_frame(con, con.colours().page);
  put_at(con, 1, kRuleRow, kFrameAttribute, "╠"_cp);
  // One byte is one cell, so 78 of them and the two corner pieces fill the 80 columns.
  con.put_string(std::string(78, "═"_cp.bytes[0]));
  con.put_string("╣"_cp);
}

int column_left(Column c) {
  // Has to count as row_text does, each column's width and one blank after it, or headings and the
  // coloured target cell would not stand over their column.
  int left = 2;
  for (const auto& spec : columns()) {
    if (spec.column == c) return left;
    left += spec.width + 1;
  }
  return left;
}

std::string padded(std::string text, int width, bool right) {
  // The result is exactly `width` cells: longer text is cut at its end, shorter text is filled
  // with blanks. The cut also keeps the subtraction below from wrapping round.
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
  const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
  return right ? pad + text : text + pad;
}

// A whole row of the table, 78 cells from column 2.
std::string row_text(const stats::LearnerSummary& l, bool duplicate) {
  std::string row;
  for (const auto& spec : columns()) {
    if (!row.empty()) row += ' ';
    std::string text = cell_text(l, spec.column);
    // The name gives up its last cell to the star, so a long name can't push the star out and the
    // columns after it stay in place.
    if (spec.column == Column::name && duplicate) text = padded(text, spec.width - 1, false) + '*';
    row += padded(text, spec.width, spec.right);
  }
  return row;
}

void draw_headings(Console& con, const ScreenState& state) {
  const auto page = con.colours().page;
  const auto heading = con.colours().help_heading;
  // The groups above the columns' own headings.
  put_at(con, column_left(Column::last), kHeadingTop, heading, "zadnja"_cp);
  put_at(con, column_left(Column::days_7), kHeadingTop, heading, "─7 dni─"_cp);
  put_at(con, column_left(Column::days_30), kHeadingTop, heading, "─30 dni"_cp);
  put_at(con, column_left(Column::drux), kHeadingTop, heading, "dosežena vaja"_cp);
  put_at(con, column_left(Column::speed), kHeadingTop, heading, "zadnjih 10 vaj"_cp);
  put_at(con, column_left(Column::weak), kHeadingTop, heading, "šib"_cp);
  for (const auto& spec : columns()) {
    // Marks the column under the cursor, the one S would sort by, which need not be the one the
    // list is sorted by now.
    const bool here = spec.column == state.column;
    std::string text = padded(std::string(spec.heading), spec.width, spec.right);
    put_at(con, column_left(spec.column), kHeadingTop + 1, here ? kCursorAttribute : page, text);
  }
}

void draw_rows(Console& con, const stats::ClassSummary& summary, const ScreenState& state) {
  const auto page = con.colours().page;
  for (int i = 0; i < kVisibleRows; ++i) {
    const int at = state.top + i;
    // With fewer learners than rows, the rest stays as the frame left it.
    if (at >= static_cast<int>(state.order.size())) break;
    // The list position leads to the learner's index in the summary; duplicates are looked up by
    // that index, not by the position on screen.
    const std::size_t learner = state.order[static_cast<std::size_t>(at)];
    const auto& l = summary.learners[learner];
    const bool cursor = at == state.row;
    put_at(con, 2, kFirstRow + i, cursor ? kCursorAttribute : page,
           row_text(l, maybe_duplicate(summary, learner)));
    // Written over the finished row. The cursor's row is left out so that its bar stays in one
    // colour, and a learner whose target wasn't judged isn't marked.
    if (!cursor && l.target_met && !*l.target_met)
      put_at(con, column_left(Column::target), kFirstRow + i, kMissingAttribute,
             cell_text(l, Column::target));
  }
  put_at(con, 2, kClassRowAt, con.colours().help_heading, row_text(class_row(summary), false));
}

std::string shorter(const std::filesystem::path& path,
                    const std::vector<std::filesystem::path>& roots) {
  for (const auto& root : roots) {
    // Compares the paths as text, without asking the file system. A result that begins with ".."
    // lies outside this root, and an empty one means there is no relative path; the next root is
    // tried then. Under the root /razred, /razred/ana/x.csv becomes ana/x.csv.
    const auto relative = path.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..")
      return cp852::from_utf8(relative.string(), '?');
  }
  return cp852::from_utf8(path.string(), '?');
}

std::string fitted(std::string text) {
  // 78 cells lie between the frame's sides. Longer text keeps 75 and gets three dots, so it ends
  // just before the frame.
  if (text.size() > 78) {
    text.resize(75);
    text += "...";
  }
  return text;
}

std::string learner_label(const stats::LearnerSummary& l) {
  std::string label = l.name.empty() ? std::string("(brez imena)") : l.name;
  // The name is in code page 852 already, while the account has to be converted; a character
  // without a place there becomes a question mark.
  if (!l.account.empty()) label += " (" + cp852::from_utf8(l.account, '?') + ")";
  return label;
}

void draw_prompt(Console& con) {
  put_at(con, 7, kPromptRow, kFrameAttribute,
         " S=razvrsti  ENTER=napredek učenca  T=tipkovnica razreda  ESC=konec "_cp);
}

}  // namespace

std::vector<std::string> screen_notes(const stats::ClassSummary& summary,
                                      const std::vector<std::filesystem::path>& roots,
                                      const ScreenState& state) {
  std::vector<std::string> notes;
  if (summary.learners.empty()) notes.emplace_back("V danih mapah ni zapisov o vajah."_cp);
  if (summary.malformed > 0) {
    std::string note =
        text_of("Preskočene vrstice: "_cp) + std::to_string(summary.malformed) + " (";
    // Stops once the line is full, since fitted would cut any further places away.
    for (std::size_t i = 0; i < summary.malformed_rows.size() && note.size() < 78; ++i) {
      if (i > 0) note += ", ";
      note += shorter(summary.malformed_rows[i].file, roots) + ":" +
              std::to_string(summary.malformed_rows[i].line);
    }
    notes.push_back(fitted(note + ")"));
  }
  for (const auto& u : summary.unreadable)
    notes.push_back(fitted(text_of("Ne morem brati: "_cp) + shorter(u.path, roots) + " (" +
                           cp852::from_utf8(u.reason, '?') + ")"));
  // The duplicates of the learner under the cursor first.
  std::vector<stats::PossibleDuplicate> pairs = summary.duplicates;
  // With no learners listed there is no entry under the cursor to read. The partition is stable,
  // so both groups keep their own order, and since few notes fit the screen, what comes first
  // decides what is seen.
  if (!state.order.empty()) {
    const auto here = state.order[static_cast<std::size_t>(state.row)];
    std::stable_partition(pairs.begin(), pairs.end(),
                          [&](const auto& d) { return d.a == here || d.b == here; });
  }
  for (const auto& d : pairs)
    notes.push_back(fitted(text_of("* Morda isti učenec: "_cp) +
                           learner_label(summary.learners[d.a]) + " in " +
                           learner_label(summary.learners[d.b])));
  return notes;
}

void draw_class_screen(Console& con, const stats::ClassSummary& summary,
                       const std::vector<std::filesystem::path>& roots, const ScreenState& state) {
  // The frame comes first because the title and the prompt are written over its top and bottom
  // edges.
  draw_frame(con);
  char title[48];
  const std::string learners(content::counted(static_cast<long>(summary.learners.size()),
                                              "učenec"_cp, "učenca"_cp, "učenci"_cp, "učencev"_cp));
  std::snprintf(title, sizeof title, " RAZRED: %zu %s ", summary.learners.size(), learners.c_str());
  const std::string_view t = title;
  // Centred on the 80 columns: a title of 20 characters starts at 31 and ends at 50.
  put_at(con, 41 - static_cast<int>(t.size()) / 2, 1, kTitleAttribute, t);
  draw_headings(con, state);
  draw_rows(con, summary, state);
  const auto notes = screen_notes(summary, roots, state);
  // Notes beyond the third are dropped without a sign.
  for (int i = 0; i < kNoteRows && i < static_cast<int>(notes.size()); ++i)
    put_at(con, 2, kFirstNoteRow + i, con.colours().page, notes[static_cast<std::size_t>(i)]);
  draw_prompt(con);
}

// The class's keyboard: every key the class typed, its weak keys, the
// target; no learner's next step or streak.
stats::ProgressView class_keyboard_view(const stats::ClassSummary& summary, double error_target) {
  stats::ProgressView view;
  view.progress.keys = summary.keys;
  view.keys = summary.estimates;
  std::string typed;
  // The counter is an int because a char could not reach 256. The keys with strokes become the set
  // from which the weakest are chosen.
  for (int k = 0; k < 256; ++k)
    if (view.keys[static_cast<std::size_t>(k)].strokes > 0) typed += static_cast<char>(k);
  view.weakest = stats::weakest_keys(view.keys, typed, error_target, stats::kWeakListed);
  view.error_target = error_target;
  view.next.advice = stats::Advice::none;
  view.streak_days = -1;
  return view;
}

void show_learner_page(Console& con, const stats::LearnerSummary& l, double error_target) {
  // The learner's own program, at the exercise they did last, on the drive A
  // of that exercise, logged in under the name they typed: as the learner
  // would open F11 on coming back to it.
  const session::Profile* profile = &programs::drux_profile();
  for (const auto* p : {&programs::drux_profile(), &programs::drux2_profile(),
                        &programs::molvkor_profile(), &programs::molva_profile()})
    if (p->program_name == l.last_program) profile = p;
  session::Engine e(con, *profile);
  e.drives.roots['A'] = l.exercises_file.parent_path();
  e.user_name = l.name;
  e.logged_in = true;
  e.history_on = true;
  e.error_target = error_target;
  // The set has to be made before the lookup below, which searches it. If the number isn't found,
  // the engine keeps the position it started with.
  e.set = profile->make_exercises();
  if (const auto n = content::exercise_from_shown_number(e.set, l.last_exercise))
    e.position.exercise = *n;
  guide::show_progress_page(con, session::progress_view_of(e));
}

bool handle_key(Console& con, const stats::ClassSummary& summary, ScreenState& state, int key,
                double error_target) {
  const int count = static_cast<int>(state.order.size());
  const auto column_index = static_cast<int>(state.column);
  switch (key) {
    case keys::kEsc:
    case keys::kF10: return true;
    case keys::kUp: state.row = std::max(0, state.row - 1); break;
    case keys::kDown: state.row = std::min(count - 1, state.row + 1); break;
    case keys::kPageUp: state.row = std::max(0, state.row - kVisibleRows); break;
    // In an empty list count - 1 is -1, here as for Down and End; the check after the switch
    // brings the row back to 0.
    case keys::kPageDown: state.row = std::min(count - 1, state.row + kVisibleRows); break;
    case keys::kHome: state.row = 0; break;
    case keys::kEnd: state.row = count - 1; break;
    // Left and Right stop at the first and last column, so the cast yields a column that exists.
    case keys::kLeft: state.column = static_cast<Column>(std::max(0, column_index - 1)); break;
    case keys::kRight:
      state.column = static_cast<Column>(std::min(kColumns - 1, column_index + 1));
      break;
    case 's':
    case 'S': {
      // The same column again turns the order round.
      state.ascending = state.sort == state.column ? !state.ascending : true;
      state.sort = state.column;
      // Remembers the learner, not the position, so that the cursor follows the same person to
      // their new place after sorting.
      const std::size_t here = count > 0 ? state.order[static_cast<std::size_t>(state.row)] : 0;
      state.order = sorted_by(summary, state.sort, state.ascending);
      const auto it = std::find(state.order.begin(), state.order.end(), here);
      state.row = count > 0 ? static_cast<int>(it - state.order.begin()) : 0;
      break;
    }
    case keys::kEnter: {
      // An empty list has no entry to open, and the index below would be out of range.
      if (count == 0) {
        con.beep();
        break;
      }
      show_learner_page(con, summary.learners[state.order[static_cast<std::size_t>(state.row)]],
                        error_target);
      break;
    }
    case 't':
    case 'T': guide::show_progress_page(con, class_keyboard_view(summary, error_target)); break;
    default: con.beep(); break;
  }
  if (state.row < 0) state.row = 0;
  // Scrolls just far enough to show the cursor: with 16 rows and top at 0, moving to row 16 sets
  // top to 1.
  if (state.row < state.top) state.top = state.row;
  if (state.row >= state.top + kVisibleRows) state.top = state.row - kVisibleRows + 1;
  return false;
}

void run_class_screen(Console& con, const stats::ClassSummary& summary,
                      const std::vector<std::filesystem::path>& roots, double error_target) {
  ScreenState state;
  // Filled before the first drawing, since drawing and key handling both read the learners through
  // it.
  state.order = sorted_by(summary, Column::name, true);
  con.cursor_hide();
  for (;;) {
    // Everything is redrawn before each key, so a progress page that covered the table needs no
    // restoring.
    draw_class_screen(con, summary, roots, state);
    if (handle_key(con, summary, state, con.read_key(), error_target)) break;
  }
}

}  // namespace drux::classroom
